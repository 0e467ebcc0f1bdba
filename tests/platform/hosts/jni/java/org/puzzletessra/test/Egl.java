// An offscreen GL ES 2 context for the JVM test (egl_probe.cpp), as an
// Android GLSurfaceView would make one on its GL thread.
package org.puzzletessra.test;

public final class Egl {
    static {
        System.loadLibrary("pt_egl_probe");
    }

    private Egl() {}

    /** A context with a width x height surface, current on this thread. */
    public static native boolean open(int width, int height);

    /** RGBA pixels of a rectangle (from the top-left), rows from the top. */
    public static native byte[] read(int x, int y, int width, int height);

    public static native void close();
}
