// The rules of HeadlessGame an app relies on: a rejected line leaves the game
// usable, a call from a second thread is refused with an exception naming
// that thread (never a corrupted heap), a null or missing assets folder is
// refused, and a VM may end without stop(): returning from main, or an
// uncaught exception, ends the process normally (status 0 and 1), never with
// a crash in the game's destruction.
//
//   java ... org.puzzletessra.test.HeadlessRulesTest ASSETS_DIR
//   java ... org.puzzletessra.test.HeadlessRulesTest ASSETS_DIR return|throw   (the children)
package org.puzzletessra.test;

import static org.puzzletessra.test.Check.equal;
import static org.puzzletessra.test.Check.isTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;

import org.puzzletessra.HeadlessGame;
import org.puzzletessra.HostBridge;
import org.puzzletessra.desktop.DesktopHost;

public final class HeadlessRulesTest {
    static String failureOf(Runnable r) {
        try {
            r.run();
            return null;
        } catch (RuntimeException e) {
            return e.getClass().getSimpleName() + ": " + e.getMessage();
        }
    }

    /** Runs this class again in a new VM in `mode`; its status and output. */
    static String[] child(String assets, String mode) throws IOException, InterruptedException {
        List<String> cmd = new ArrayList<>();
        cmd.add(System.getProperty("java.home") + "/bin/java");
        cmd.add("-Xcheck:jni");
        cmd.add("-Djava.library.path=" + System.getProperty("java.library.path"));
        cmd.add("-cp");
        cmd.add(System.getProperty("java.class.path"));
        cmd.add(HeadlessRulesTest.class.getName());
        cmd.add(assets);
        cmd.add(mode);
        Process p = new ProcessBuilder(cmd).redirectErrorStream(true).start();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        return new String[] {String.valueOf(p.waitFor()), out};
    }

    public static void main(String[] args) throws Exception {
        String assets = args[0];
        HostBridge.setHost(new DesktopHost(java.util.Map.of()));
        if (args.length > 1) {
            // A child: a game left running, mid-turn, when the VM ends.
            HeadlessGame.start(assets, 5);
            HeadlessGame.command("wait 3.6");
            GameTest game = new GameTest(java.nio.file.Path.of(assets), 5);
            game.tutorial();
            HeadlessGame.command(game.move(GameTest.classic()) + "\nwait 0.1");
            if (args[1].equals("throw")) throw new IllegalStateException("the app failed (on purpose)");
            return;
        }

        String nullFolder = failureOf(() -> {
            if (HeadlessGame.start(null, 1)) HeadlessGame.stop();
        });
        isTrue("a null assets folder is refused: " + nullFolder,
                nullFolder != null && nullFolder.startsWith("IllegalArgumentException") && nullFolder.contains("null"));
        String missing = failureOf(() -> {
            if (HeadlessGame.start("/no/such/folder", 1)) HeadlessGame.stop();
        });
        isTrue("a missing assets folder is refused, naming it: " + missing,
                missing != null && missing.contains("/no/such/folder"));

        isTrue("the game starts", HeadlessGame.start(assets, 1));
        HeadlessGame.command("wait 3.6");
        String bad = failureOf(() -> HeadlessGame.command("tap @no_such_button"));
        isTrue("a bad line throws, naming it: " + bad, bad != null && bad.contains("no_such_button"));
        String after = failureOf(() -> HeadlessGame.command("wait 0.1"));
        equal("the game takes commands after a rejected line", null, after);
        String[] dump = {""};
        failureOf(() -> dump[0] = HeadlessGame.command("dump"));
        isTrue("and still dumps its state", dump[0].contains("\"classic\""));
        String twice = failureOf(() -> HeadlessGame.command("wait 0.1\ntap @no_such_button\nwait 0.1"));
        isTrue("a rejected line drops the rest of its call: " + twice, twice != null && twice.contains("no_such_button"));
        equal("and the next call runs", null, failureOf(() -> HeadlessGame.command("dump")));

        // A second thread: refused, naming it, however many times at once.
        AtomicReference<String> other = new AtomicReference<>();
        Thread t = new Thread(() -> other.set(failureOf(() -> HeadlessGame.command("dump"))), "app-worker-7");
        t.start();
        t.join();
        isTrue("a call from another thread is refused, naming it: " + other.get(),
                other.get() != null && other.get().startsWith("IllegalStateException")
                        && other.get().contains("app-worker-7"));
        List<Thread> many = new ArrayList<>();
        List<String> refusals = java.util.Collections.synchronizedList(new ArrayList<>());
        for (int i = 0; i < 8; i++) {
            Thread w = new Thread(() -> {
                for (int k = 0; k < 20; k++) {
                    String f = failureOf(() -> HeadlessGame.command("wait 0.05\ndump"));
                    if (f != null) refusals.add(f);
                }
            }, "racer-" + i);
            many.add(w);
            w.start();
        }
        for (int k = 0; k < 20; k++) HeadlessGame.command("wait 0.05\ndump");
        for (Thread w : many) w.join();
        equal("every call of the other threads was refused", 160, refusals.size());
        isTrue("and the game is whole", HeadlessGame.command("dump").contains("\"classic\""));
        HeadlessGame.stop();
        equal("stopped, another thread may start the next game", null, failureOf(() -> {
            Thread s = new Thread(() -> {
                HeadlessGame.start(assets, 2);
                HeadlessGame.stop();
            });
            s.start();
            try {
                s.join();
            } catch (InterruptedException e) {
                throw new RuntimeException(e);
            }
        }));

        String[] returned = child(assets, "return");
        equal("a VM ending with the game running exits normally:\n" + returned[1], "0", returned[0]);
        String[] thrown = child(assets, "throw");
        equal("an uncaught exception ends the VM with status 1:\n" + thrown[1], "1", thrown[0]);
        isTrue("and no crash report", !thrown[1].contains("SIGSEGV") && !thrown[1].contains("fatal error"));
        Check.finish("HeadlessRulesTest");
    }
}
