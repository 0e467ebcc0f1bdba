// The game as an app embeds it (org.puzzletessra.Game), driven as an
// Android GLSurfaceView and Activity would drive it: a real GL ES 2 context
// (EGL on Mesa, Egl.java) on a surface wider than the game's 9:16 frame,
// assets read by a Java reader, sound played by a Java Sound that records
// every call, the store in a data folder. The first tutorial lesson is
// played by touches in pixels; the frame read back must match the desktop
// program's --headless --screenshot of the same seed and moment. Then the
// app goes to the background, stops, starts again in the same folder and
// finds its game.
//
//   java ... org.puzzletessra.test.ScreenGameTest ASSETS_DIR DESKTOP_PROGRAM OUT_DIR
package org.puzzletessra.test;

import static org.puzzletessra.test.Check.equal;
import static org.puzzletessra.test.Check.isTrue;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.atomic.AtomicInteger;

import javax.imageio.ImageIO;

import org.puzzletessra.Game;
import org.puzzletessra.HeadlessGame;
import org.puzzletessra.HostBridge;
import org.puzzletessra.desktop.DesktopHost;

public final class ScreenGameTest {
    // A surface 800 x 1280: the 720 x 1280 frame with bars of 40 pixels left and right.
    static final int WIDTH = 800, HEIGHT = 1280, BAR = 40, FRAME_W = 720, FRAME_H = 1280;
    static final long FRAME_NANOS = 16_666_667L;
    static final long SEED = 7;

    /** Assets from a folder, as an app serves them from its package. */
    static final class FolderAssets implements Game.Assets {
        final Path root;
        final Set<String> read = Collections.synchronizedSet(new HashSet<>());
        final AtomicInteger reads = new AtomicInteger();

        FolderAssets(Path root) { this.root = root; }

        @Override public byte[] read(String path) {
            Path file = root.resolve(path);
            if (!Files.isRegularFile(file)) return null;
            try {
                read.add(path);
                reads.incrementAndGet();
                return Files.readAllBytes(file);
            } catch (IOException e) {
                return null;
            }
        }

        @Override public boolean exists(String path) { return Files.isRegularFile(root.resolve(path)); }
    }

    /** Records the audio engine's calls; a sound plays until stopped. */
    static final class RecordingSound implements Game.Sound {
        final List<String> calls = new ArrayList<>();
        final Set<Integer> active = new HashSet<>();
        final Set<String> threads = new HashSet<>();

        private void note(String call) {
            calls.add(call);
            threads.add(Thread.currentThread().getName());
        }

        @Override public boolean load(String path) { note("load " + path); return true; }
        @Override public void unload(String path) { note("unload " + path); }
        @Override public void play(int id, String path, boolean loop, float volume) {
            note("play " + id + " " + path + " " + loop + " " + volume);
            active.add(id);
        }
        @Override public void stop(int id) { note("stop " + id); active.remove(id); }
        @Override public void pause(int id) { note("pause " + id); }
        @Override public void resume(int id) { note("resume " + id); }
        @Override public boolean isActive(int id) { return active.contains(id); }

        long count(String prefix) { return calls.stream().filter(c -> c.startsWith(prefix)).count(); }

        long plays(String path) { return calls.stream().filter(c -> c.startsWith("play ") && c.contains(" " + path + " ")).count(); }
    }

    long now = 1_000_000_000L;

    void frames(long n) {
        for (long i = 0; i < n; i++) Game.drawFrame(now += FRAME_NANOS);
    }

    void waitSeconds(double seconds) { frames(Math.max(1, Math.round(seconds * 60))); }

    // A finger from a to b (design units) over `seconds`, moving every frame,
    // given to the game in surface pixels.
    void drag(double x1, double y1, double x2, double y2, double seconds) {
        Game.touchDown(0, (float) (x1 + BAR), (float) y1);
        long n = Math.max(1, Math.round(seconds * 60));
        for (long k = 1; k <= n; k++) {
            frames(1);
            double t = (double) k / n;
            Game.touchMove(0, (float) (x1 + (x2 - x1) * t + BAR), (float) (y1 + (y2 - y1) * t));
        }
        Game.touchUp(0, (float) (x2 + BAR), (float) y2);
    }

    void tap(double x, double y) {
        Game.touchDown(0, (float) (x + BAR), (float) y);
        Game.touchUp(0, (float) (x + BAR), (float) y);
    }

    // Where a script's "tap @name" would touch.
    void tapNamed(String name) {
        float[] at = CoreProbe.centerOf(Check.utf8(name));
        isTrue(name + " is on screen", at != null);
        if (at != null) tap(at[0], at[1]);
    }

    // A script's drag line ("drag x1 y1 x2 y2 seconds") by touches.
    void dragAlong(String line) {
        String[] d = line.split(" ");
        drag(Double.parseDouble(d[1]), Double.parseDouble(d[2]), Double.parseDouble(d[3]),
                Double.parseDouble(d[4]), Double.parseDouble(d[5]));
    }

    @SuppressWarnings("unchecked")
    static List<Object> shapes(Map<String, Object> c) {
        List<Object> out = new ArrayList<>();
        for (Object p : (List<Object>) c.get("tray")) out.add(p == null ? null : ((Map<String, Object>) p).get("shape"));
        return out;
    }

    @SuppressWarnings("unchecked")
    static Map<String, Object> classic() {
        return (Map<String, Object>) ((Map<String, Object>) Json.parse(Game.dumpState())).get("classic");
    }

    static BufferedImage image(byte[] rgba, int w, int h) {
        BufferedImage img = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int i = (y * w + x) * 4;
                img.setRGB(x, y, (rgba[i] & 255) << 16 | (rgba[i + 1] & 255) << 8 | (rgba[i + 2] & 255));
            }
        return img;
    }

    /** Mean channel difference, and the share of pixels off by more than 40 in a channel. */
    static double[] compare(BufferedImage a, BufferedImage b) {
        long sum = 0, off = 0;
        for (int y = 0; y < a.getHeight(); y++)
            for (int x = 0; x < a.getWidth(); x++) {
                int p = a.getRGB(x, y), q = b.getRGB(x, y), worst = 0;
                for (int s = 0; s <= 16; s += 8) {
                    int d = Math.abs((p >> s & 255) - (q >> s & 255));
                    sum += d;
                    worst = Math.max(worst, d);
                }
                if (worst > 40) off++;
            }
        double pixels = (double) a.getWidth() * a.getHeight();
        return new double[] {sum / (pixels * 3), off / pixels};
    }

    public static void main(String[] args) throws Exception {
        Path assetsDir = Path.of(args[0]);
        String program = args[1];
        Path out = Path.of(args[2]);
        Files.createDirectories(out);
        Path data = Files.createTempDirectory("pt-jvm-screen-");
        DesktopHost host = new DesktopHost(Map.of());
        HostBridge.setHost(host);
        FolderAssets assets = new FolderAssets(assetsDir);
        RecordingSound sound = new RecordingSound();
        ScreenGameTest t = new ScreenGameTest();

        System.loadLibrary("pt_core_probe");  // finds the tutorial's buttons
        isTrue("an offscreen GL ES 2 context through EGL", Egl.open(WIDTH, HEIGHT));
        isTrue("the game starts", Game.start(data.toString(), SEED, assets, sound));
        Game.surfaceCreated();
        Game.surfaceChanged(WIDTH, HEIGHT, 2.0f);
        equal("one game at a time: no headless one beside it", false, HeadlessGame.start(args[0], 1));
        HeadlessGame.stop();  // stops no Game
        t.waitSeconds(3.6);

        // The first lesson: the hand shows where the piece goes; drag it there.
        Map<String, Object> c = classic();
        equal("the tutorial's first lesson is on", 1, ((Double) c.get("teachStep")).intValue());
        String dragLine = new GameTest(assetsDir, SEED).dragLine(c, GameTest.piece(c, 1), 6, 3);
        t.dragAlong(dragLine);
        t.waitSeconds(1);
        Map<String, Object> afterLesson = classic();
        isTrue("the lesson moved on", ((Double) afterLesson.get("teachStep")).intValue() > 1);
        isTrue("the drop was heard: " + sound.calls, sound.plays("sound/sfx_drop.mp3") == 1);
        isTrue("the sounds came on the game's thread: " + sound.threads,
                sound.threads.equals(Set.of(Thread.currentThread().getName())));
        isTrue("the catalogue and the images came through the Java reader",
                assets.read.contains("ModesRowCol.json") && assets.read.stream().anyMatch(p -> p.endsWith(".png")));

        // The frame on the surface against the desktop's screenshot.
        BufferedImage frame = image(Egl.read(BAR, 0, FRAME_W, FRAME_H), FRAME_W, FRAME_H);
        ImageIO.write(frame, "png", out.resolve("jvm_frame.png").toFile());
        BufferedImage bar = image(Egl.read(0, 0, BAR, FRAME_H), BAR, FRAME_H);
        equal("the bars have the bars' colour", 0x070C22, bar.getRGB(BAR / 2, FRAME_H / 2) & 0xFFFFFF);
        Path script = out.resolve("desktop_script.txt");
        Files.writeString(script, "wait 3.6\n" + dragLine + "\nwait 1\n");
        File shot = out.resolve("desktop_frame.png").toFile();
        Process desktop = new ProcessBuilder(program, "--headless", "--seed", String.valueOf(SEED),
                "--script", script.toString(), "--screenshot", shot.getPath())
                .redirectErrorStream(true).redirectOutput(out.resolve("desktop.log").toFile()).start();
        equal("the desktop program takes its screenshot", 0, desktop.waitFor());
        BufferedImage reference = ImageIO.read(shot);
        equal("the screenshot's size", FRAME_W + "x" + FRAME_H, reference.getWidth() + "x" + reference.getHeight());
        double[] diff = compare(frame, reference);
        System.out.printf("frame against the desktop's screenshot: mean difference %.3f, %.4f of the pixels off%n",
                diff[0], diff[1]);
        isTrue("the frame matches the desktop's screenshot (mean " + diff[0] + ", off " + diff[1] + ")",
                diff[0] < 2 && diff[1] < 0.005);

        // The context is lost (a phone's surface destroyed and made again):
        // a new renderer uploads every image again, read through the assets.
        int readsBefore = assets.reads.get();
        Egl.close();
        isTrue("a new context", Egl.open(WIDTH, HEIGHT));
        Game.surfaceCreated();
        Game.surfaceChanged(WIDTH, HEIGHT, 2.0f);
        t.frames(1);
        double[] again = compare(image(Egl.read(BAR, 0, FRAME_W, FRAME_H), FRAME_W, FRAME_H), reference);
        System.out.printf("after the context was lost: mean difference %.3f, %.4f off%n", again[0], again[1]);
        isTrue("the game draws the same frame in the new context (mean " + again[0] + ")",
                again[0] < 2 && again[1] < 0.01);
        isTrue("its images were read again through the assets", assets.reads.get() > readsBefore);

        // The lifecycle: background (the save point) and back.
        Game.pause();
        t.frames(3);  // a frame while stopped draws the picture as it stands
        BufferedImage paused = image(Egl.read(BAR, 0, FRAME_W, FRAME_H), FRAME_W, FRAME_H);
        isTrue("and the picture stays while the game is in the background", compare(paused, frame)[0] < 2);
        Game.resume();
        // A press on the bar left of the frame is outside the game.
        Game.touchDown(1, 5, 640);
        Game.touchUp(1, 5, 640);
        t.waitSeconds(0.5);
        equal("the game is as it was after resume", afterLesson.get("board"), classic().get("board"));

        // Another thread is refused, naming it.
        String[] refused = {null};
        Thread other = new Thread(() -> {
            try {
                Game.drawFrame(0);
            } catch (IllegalStateException e) {
                refused[0] = e.getMessage();
            }
        }, "ui-thread");
        other.start();
        other.join();
        isTrue("a call from another thread is refused: " + refused[0], refused[0] != null && refused[0].contains("ui-thread"));

        // The rest of the tutorial, then a turn of a game, all by touches.
        t.tapNamed("n20");
        t.waitSeconds(0.2);
        Map<String, Object> p = GameTest.piece(classic(), 1);
        t.tap((Double) p.get("x"), (Double) p.get("y"));
        t.waitSeconds(0.3);
        c = classic();
        t.dragAlong(new GameTest(assetsDir, SEED).dragLine(c, GameTest.piece(c, 1), 7, 4));
        t.waitSeconds(0.6);
        t.tapNamed("n19");
        t.waitSeconds(3);
        equal("the tutorial is done", 5, ((Double) classic().get("teachStep")).intValue());
        GameTest player = new GameTest(assetsDir, SEED);
        for (int turn = 0; turn < 2; turn++) {
            String move = player.move(classic());
            isTrue("a piece fits", move != null);
            if (move == null) break;
            t.dragAlong(move);
            t.waitSeconds(1);
        }

        Game.lowMemory();
        t.waitSeconds(0.2);
        Map<String, Object> before = classic();
        isTrue("the board has blocks: " + before.get("board"), before.get("board").toString().contains("#"));
        isTrue("no storage line while saving works", CoreProbe.centerOf(Check.utf8("host_banner")) == null);
        Game.pause();
        Game.stop();
        isTrue("the store is in the data folder", Files.isRegularFile(data.resolve("store.db")));
        isTrue("stopping left no sound playing", sound.active.isEmpty());
        equal("and every sound loaded was unloaded", sound.count("load "), sound.count("unload "));

        // The app starts again in the same data folder.
        isTrue("the game starts again", Game.start(data.toString(), SEED + 1, assets, sound));
        Game.surfaceCreated();
        Game.surfaceChanged(WIDTH, HEIGHT, 2.0f);
        t.waitSeconds(3.6);
        Map<String, Object> restored = classic();
        equal("the board is restored", before.get("board"), restored.get("board"));
        equal("and the score", before.get("score"), restored.get("score"));
        // An empty slot keeps a newly dealt piece; the others come back.
        List<Object> saved = shapes(before), back = shapes(restored);
        for (int k = 0; k < 3; k++)
            if (saved.get(k) != null) equal("the tray's slot " + k, saved.get(k), back.get(k));
        isTrue("no slot stays empty", !back.contains(null));
        isTrue("the back key is the game's", Game.backPressed());
        isTrue("it saved and asked the host to quit", host.events().contains("onQuit"));
        Game.stop();
        Game.stop();  // an app's onDestroy after the game ended: nothing more

        // Another copy of the game (the desktop program) holds a data folder:
        // this one plays, saves nothing, and says so on screen.
        Path held = Files.createTempDirectory("pt-jvm-held-");
        Process otherCopy = new ProcessBuilder(program, "--headless", "--data-dir", held.toString(), "--script", "-")
                .redirectErrorStream(true).redirectOutput(out.resolve("other_copy.log").toFile()).start();
        for (int i = 0; i < 200 && !Files.exists(held.resolve("store.db.lock")); i++) Thread.sleep(50);
        Thread.sleep(500);  // the lock is taken right after the file appears
        isTrue("the game starts on a folder another copy holds", Game.start(held.toString(), SEED, assets, sound));
        Game.surfaceCreated();
        Game.surfaceChanged(WIDTH, HEIGHT, 2.0f);
        t.waitSeconds(3.6);
        isTrue("the red storage line shows", CoreProbe.centerOf(Check.utf8("host_banner")) != null);
        Game.stop();
        otherCopy.getOutputStream().close();  // the other copy's script ends
        equal("the other copy ends normally", 0, otherCopy.waitFor());
        String noGame = null;
        try {
            Game.drawFrame(0);
        } catch (IllegalStateException e) {
            noGame = e.getMessage();
        }
        isTrue("a frame without a game is refused: " + noGame, noGame != null && noGame.contains("no game is running"));
        Egl.close();
        Check.finish("ScreenGameTest");
    }
}
