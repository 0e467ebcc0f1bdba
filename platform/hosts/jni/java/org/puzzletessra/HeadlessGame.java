// The game without a screen, driven from Java: it runs on the headless
// backend and takes automation script lines (wait, tap, drag, key, dump, ...),
// with every host call answered by the host installed in HostBridge. The
// thread that calls these is the game's main thread.
package org.puzzletessra;

public final class HeadlessGame {
    static {
        System.loadLibrary(HostBridge.LIBRARY);
    }

    private HeadlessGame() {}

    /** Starts the game from the assets folder; false when it cannot start. */
    public static native boolean start(String assetsDir, long seed);

    /**
     * Runs script lines (one command a line) and returns what their "dump"
     * commands printed, one JSON object a line. A bad line throws
     * IllegalStateException naming it.
     */
    public static native String command(String lines);

    /** Ends the game. */
    public static native void stop();
}
