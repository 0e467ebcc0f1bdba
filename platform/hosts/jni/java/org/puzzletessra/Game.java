// The game as an app embeds it: the screen (a GL ES 2 surface), touches,
// the lifecycle, the player's data folder, the app's assets and its sound,
// over the core's library. An Android app's GLSurfaceView.Renderer and its
// Activity forward their callbacks here (see platform/hosts/jni/README.md);
// written against plain JDK types, so a desktop JVM drives it the same way.
//
// Threads: every method is called on one thread, the game's: the one that
// called start (on Android the GL thread, the renderer's; the activity hands
// its calls over with GLSurfaceView.queueEvent). A call from another thread
// throws IllegalStateException naming it. Host calls (HostBridge) come on the
// game's thread; Assets.read may also be called from the game's image
// decoding threads.
package org.puzzletessra;

public final class Game {
    static {
        System.loadLibrary(HostBridge.LIBRARY);
    }

    private Game() {}

    /** The app's assets by path ("ModesRowCol.json", "res/hand.png"). */
    public interface Assets {
        /** The whole file, or null when there is none. Called from any thread. */
        byte[] read(String path);

        /** Whether the file exists (by default: whether read finds it). */
        default boolean exists(String path) {
            return read(path) != null;
        }
    }

    /**
     * The app's sound: the game's audio engine hands it every request, with
     * ids it chooses (0, 1, 2, ...) and the asset path of the sound file.
     * Called on the game's thread.
     */
    public interface Sound {
        /** Gets the file ready to play (decoding may go on); false when it cannot be read. */
        boolean load(String path);

        /** Frees what load made; the game stopped every sound of it first. */
        void unload(String path);

        /** Plays a loaded file as sound `id`, once or looping, at volume 0..1. */
        void play(int id, String path, boolean loop, float volume);

        void stop(int id);

        void pause(int id);

        void resume(int id);

        /** Whether sound `id` is still playing, paused or about to play. */
        boolean isActive(int id);
    }

    /**
     * Starts the game: the player's data folder (created if needed; the
     * game's store is "store.db" in it), the seed of its random draws (0: a
     * new one), the assets and the sound (null: silent). While progress
     * cannot be kept (a folder that cannot be written, another copy of the
     * game on the folder, a full disk) the game runs and a red line at the
     * bottom of its screen says so; failed saves are tried again each
     * second. Throws
     * IllegalArgumentException for a null data folder or assets; false when
     * the game cannot start (the log says why) or one is running.
     */
    public static native boolean start(String dataDir, long seed, Assets assets, Sound sound);

    /** The GL context is new and current on this thread (onSurfaceCreated). */
    public static native void surfaceCreated();

    /**
     * The surface's size in pixels and its density (onSurfaceChanged). The
     * game fits its 9:16 frame into the pixels, bars around it; it lays out
     * in its own design units, so the density changes nothing today.
     */
    public static native void surfaceChanged(int width, int height, float density);

    /**
     * Advances the game to frameTimeNanos (System.nanoTime() or the
     * display's frame time) and draws the frame (onDrawFrame). A first frame,
     * and the first after resume, advance 1/60 s; a frame at most 0.1 s.
     */
    public static native void drawFrame(long frameTimeNanos);

    /** Touches: pointer id and position in pixels from the surface's top-left. */
    public static native void touchDown(int pointerId, float x, float y);

    public static native void touchMove(int pointerId, float x, float y);

    public static native void touchUp(int pointerId, float x, float y);

    public static native void touchCancel(int pointerId, float x, float y);

    /** The app went to the background (onPause): touches end, the game saves. */
    public static native void pause();

    /** The app came back (onResume). */
    public static native void resume();

    /** The back key; true when the game handled it (else the app does). */
    public static native boolean backPressed();

    /** The system is short of memory: images nothing shows are freed. */
    public static native void lowMemory();

    /** The state of the game as JSON (board, tray, score, dialogs, ...). */
    public static native String dumpState();

    /** Saves and ends the game (onDestroy); the next start may follow. Nothing without a game. */
    public static native void stop();
}
