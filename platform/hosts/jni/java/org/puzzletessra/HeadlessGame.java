// The game without a screen, driven from Java: it runs on the headless
// backend and takes automation script lines (wait, tap, drag, key, dump, ...),
// with every host call answered by the host installed in HostBridge. The
// thread that starts the game is its main thread: a call from another thread
// throws IllegalStateException naming that thread. A VM may end without
// stop().
package org.puzzletessra;

public final class HeadlessGame {
    static {
        System.loadLibrary(HostBridge.LIBRARY);
    }

    private HeadlessGame() {}

    /**
     * Starts the game from the assets folder; false when it cannot start (a
     * game is running already). A null or missing folder throws
     * IllegalArgumentException.
     */
    public static native boolean start(String assetsDir, long seed);

    /**
     * Runs script lines (one command a line) and returns what their "dump"
     * commands printed, one JSON object a line. A bad line throws
     * IllegalStateException naming it; the lines after it are dropped, and
     * the game takes the next call as before.
     */
    public static native String command(String lines);

    /** Ends the game. */
    public static native void stop();
}
