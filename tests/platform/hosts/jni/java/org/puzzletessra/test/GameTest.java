// The whole game from Java: the core's library runs a headless classic game
// (HeadlessGame), the desktop Java host answers its host calls, and this
// program plays it turn by turn from the state dumps: the tutorial, pieces
// until the game is lost, then the revive through a rewarded video whose
// result the host delivers from a thread of its own.
//
//   java ... org.puzzletessra.test.GameTest ASSETS_DIR SEED
package org.puzzletessra.test;

import static org.puzzletessra.test.Check.equal;
import static org.puzzletessra.test.Check.isTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Random;

import org.puzzletessra.HeadlessGame;
import org.puzzletessra.HostBridge;
import org.puzzletessra.desktop.DesktopHost;

public final class GameTest {
    static final double FOLLOW = 1.456, LIFT = 140;  // the carried piece: 1.456 x the finger, 140 above it

    final List<int[][]> shapes = new ArrayList<>();  // cells as {row, col}
    final Random random;

    GameTest(Path assets, long seed) throws Exception {
        random = new Random(seed);
        @SuppressWarnings("unchecked")
        List<List<Double>> all = (List<List<Double>>) Json.parse(Files.readString(assets.resolve("ModesRowCol.json")));
        for (List<Double> s : all) {
            int n = s.get(1).intValue();
            int[][] cells = new int[n][];
            for (int k = 0; k < n; k++) cells[k] = new int[] {s.get(3 + 2 * k).intValue(), s.get(2 + 2 * k).intValue()};
            shapes.add(cells);
        }
    }

    @SuppressWarnings("unchecked")
    static Map<String, Object> classic() {
        String out = HeadlessGame.command("dump").trim();
        Map<String, Object> dump = (Map<String, Object>) Json.parse(out);
        return (Map<String, Object>) dump.get("classic");
    }

    static int num(Object o) { return ((Double) o).intValue(); }

    @SuppressWarnings("unchecked")
    static Map<String, Object> piece(Map<String, Object> c, int slot) {
        return (Map<String, Object>) ((List<Object>) c.get("tray")).get(slot);
    }

    static int[] rotate(int angle, int r, int c) {
        return switch (angle) {
            case 90 -> new int[] {c, -r};
            case 180 -> new int[] {-r, -c};
            case 270 -> new int[] {-c, r};
            default -> new int[] {r, c};
        };
    }

    boolean fits(List<Object> board, Map<String, Object> piece, int R, int C) {
        for (int[] cell : shapes.get(num(piece.get("shape")))) {
            int[] rc = rotate(num(piece.get("rotation")), cell[0], cell[1]);
            int r = R + rc[0], c = C + rc[1];
            if (r < 0 || r >= 14 || c < 0 || c >= 8 || ((String) board.get(r)).charAt(c) == '#') return false;
        }
        return true;
    }

    // The drag that lands the piece's first cell on board cell (R, C).
    @SuppressWarnings("unchecked")
    String dragLine(Map<String, Object> c, Map<String, Object> piece, int R, int C) {
        int[][] shape = shapes.get(num(piece.get("shape")));
        int minR = 0, maxR = 0, minC = 0, maxC = 0;
        for (int[] cell : shape) {
            minR = Math.min(minR, cell[0]); maxR = Math.max(maxR, cell[0]);
            minC = Math.min(minC, cell[1]); maxC = Math.max(maxC, cell[1]);
        }
        double colShift = -(minC + maxC) / 2.0, rowCentre = (minR + maxR) / 2.0;
        double ox = (shape[0][1] + colShift) * 63, oy = (shape[0][0] - rowCentre) * 63;
        double a = Math.toRadians(num(piece.get("rotation")));
        double rx = ox * Math.cos(a) - oy * Math.sin(a), ry = ox * Math.sin(a) + oy * Math.cos(a);
        double hx = (Double) piece.get("x"), hy = (Double) piece.get("y");
        List<Double> origin = (List<Double>) c.get("boardOrigin");
        double pitch = (Double) c.get("pitch");
        double tx = origin.get(0) + pitch * C, ty = origin.get(1) + pitch * R;
        double ex = hx + (tx - rx - hx) / FOLLOW, ey = hy + (ty - ry - hy + LIFT) / FOLLOW;
        return String.format("drag %d %d %d %d 0.4", Math.round(hx), Math.round(hy), Math.round(ex), Math.round(ey));
    }

    @SuppressWarnings("unchecked")
    String move(Map<String, Object> c) {
        List<Object> board = (List<Object>) c.get("board");
        List<String> spots = new ArrayList<>();
        for (int k = 0; k < 3; k++) {
            Map<String, Object> p = piece(c, k);
            if (p == null) continue;
            for (int R = 0; R < 14; R++)
                for (int C = 0; C < 8; C++)
                    if (fits(board, p, R, C)) spots.add(dragLine(c, p, R, C));
        }
        return spots.isEmpty() ? null : spots.get(random.nextInt(spots.size()));
    }

    void tutorial() {
        Map<String, Object> c = classic();
        if (num(c.get("teachStep")) > 3) return;
        HeadlessGame.command(dragLine(c, piece(c, 1), 6, 3) + "\nwait 0.6");
        c = classic();
        Map<String, Object> p = piece(c, 1);
        HeadlessGame.command(String.format("tap @n20\nwait 0.2\ntap %d %d\nwait 0.3",
                Math.round((Double) p.get("x")), Math.round((Double) p.get("y"))));
        c = classic();
        HeadlessGame.command(dragLine(c, piece(c, 1), 7, 4) + "\nwait 0.6\ntap @n19\nwait 3");
        equal("the tutorial is done", 5, num(classic().get("teachStep")));
    }

    // Plays until a revive is offered; true when one was.
    @SuppressWarnings("unchecked")
    boolean playToTheRevive() {
        for (int turn = 0; turn < 800; turn++) {
            Map<String, Object> c = classic();
            List<Object> dialogs = (List<Object>) c.get("dialogs");
            if (dialogs.contains("continue")) return true;
            if (dialogs.contains("game_over")) return false;
            if (dialogs.contains("rate")) {
                HeadlessGame.command("tap @n11\nwait 0.3");
            } else if (dialogs.contains("open_box")) {
                HeadlessGame.command("wait 0.6\ntap @close\nwait 0.6");
            } else if ((Boolean) c.get("busy")) {
                HeadlessGame.command("wait 0.5");
            } else {
                String line = move(c);
                Map<String, Object> props = (Map<String, Object>) c.get("props");
                if (line == null && num(props.get("hammer")) > 0) line = "tap @n19";
                HeadlessGame.command((line != null ? line : "wait 0.5") + "\nwait 0.3");
            }
        }
        return false;
    }

    public static void main(String[] args) throws Exception {
        DesktopHost host = new DesktopHost(Map.of(
                "mode_policy_end", 0, "mode_policy_revive_bonus", 0,  // no helped trays: a short game
                "score_revive", 0.0, "has_revive", true, "desktop_interstitial_available", false));
        HostBridge.setHost(host);
        GameTest t = new GameTest(Path.of(args[0]), Long.parseLong(args[1]));
        isTrue("the game starts", HeadlessGame.start(args[0], Long.parseLong(args[1])));
        HeadlessGame.command("wait 3.6");
        t.tutorial();
        isTrue("a revive is offered at the first loss", t.playToTheRevive());
        equal("no video yet", 0, host.videosShown());
        final int scoreAtLoss = num(classic().get("score"));
        System.out.println("lost with " + scoreAtLoss + " points; asking for the revive");
        HeadlessGame.command("wait 0.5\ntap @n4\nwait 0.5");
        // The host answers the video from its own thread; the game hears of
        // it at its next frame and fills the board's way back.
        host.awaitResults();
        for (int i = 0; i < 40 && (Boolean) classic().get("busy"); i++) HeadlessGame.command("wait 0.5");
        Map<String, Object> c = classic();
        equal("one video was shown", 1, host.videosShown());
        isTrue("its result came from the host's thread", host.resultThreadNames().size() == 1
                && host.resultThreadNames().get(0).startsWith("desktop-video-"));
        equal("the revive gives the game back", false, c.get("busy"));
        equal("and uses up the revive", false, c.get("reviveAvailable"));
        isTrue("the game goes on from its score", num(c.get("score")) >= scoreAtLoss);
        @SuppressWarnings("unchecked")
        List<Object> dialogs = (List<Object>) c.get("dialogs");
        isTrue("no dialog is left open: " + dialogs, dialogs.isEmpty());
        isTrue("a piece can be placed again", t.move(c) != null);
        isTrue("the game's analytics reached the host", !host.events().isEmpty());
        try {
            HeadlessGame.command("tap @no_such_button");
            isTrue("a bad line throws", false);
        } catch (IllegalStateException e) {
            isTrue("the error names the line: " + e.getMessage(), e.getMessage().contains("no_such_button"));
        }
        HeadlessGame.stop();
        Check.finish("GameTest");
    }
}
