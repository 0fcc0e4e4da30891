#!/usr/bin/python3
"""The user's path through the real program on a private X server, timed from outside as a person sees it.

    bench/user_path.py [--runs N] [--homes copied,settled] [--months | --series] NAME=PROGRAM:HOME ...

Each run starts PROGRAM on a copy of the app home HOME (a household a benchmark made: ZELTO_BENCH_HOMES keeps
them) under Xvfb, with the programs named taking turns, and times: the start (launch until the main window's last
paint), the click on Contacts, a contact halfway down the book typed into the search box (the last key until its
row is marked), Enter (until the contacts window's last paint; its first paint is given beside it as form_first_ms)
and its close (until the main window's last paint), then Appointments (back to the diary: the period menu stays
off after a record book until one due list is chosen alone), This Month and Next Month from the period menu. Each step is timed on two homes: "copied",
the start on a fresh copy, as after a backup restored, a home copied or synced (every file has another inode and a
new change time in another folder), and "settled", a copy the program was started on and closed once before, as a family
starts it every day. Both copy a home the program itself was started on first (twice, in a folder of the run's own),
as a family's backup or copy is of a home the installed version has run on; a household another build made would
carry that build's record of its once-per-file looks, and every copied start would do the update's work once more
(--as-made copies the homes as given). With --months instead: next month and this month chosen from the period menu right after
a start, each in a start of its own. With --series: a monthly series from today on (its row today and thirteen
later ones, as a save of an earlier version left it) is put in the copy before the start; Today is clicked, the
series' row opened in the diary editor and Save clicked with nothing changed (until the editor and the main window
have drawn what the save changed; a question that a version asks is answered Yes, and its clock starts again at the
answer). Every step ends where the user's wait ends, at the window's last paint after the action: the last change
of its pixels before a quiet of 300 ms (the status bar's scrolling line aside). A window that never falls quiet
within 10 s gives no figure for the step, and the runs where that happened are counted. Medians of the runs; the
load average beside them, and the last program named beside each earlier one (new/old).

Needs Xvfb, xdotool and the system's python3 with python3-xlib.
"""
import argparse
import datetime
import math
import os
import select
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import XK, X, Xatom, display, protocol
from Xlib.ext import damage, xtest

QUIET = 0.300  # a quiet after which the window is taken as finished
LONGEST = 10.0  # a window still drawing after this is counted as never finished


class Screen:
    def __init__(self):
        # The server takes a free display itself and tells its number: two runs at once never share one.
        told, tell = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(tell), "-screen", "0", "1600x1000x24", "-nolisten",
                                        "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(tell,))
        os.close(tell)
        with os.fdopen(told) as answer:
            self.name = f":{answer.readline().strip()}"
        for _ in range(100):
            try:
                self.d = display.Display(self.name)
                break
            except Exception:
                time.sleep(0.05)
        self.root = self.d.screen().root
        # Structure too: a program answers the ping of a window manager with it.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask | X.StructureNotifyMask)
        self.d.sync()
        self.wm_protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.wm_delete = self.d.intern_atom("WM_DELETE_WINDOW")
        self.watched = {}
        self.heights = {}
        self.unquiet = 0  # steps whose window never fell quiet
        # The extension answers nothing else before it is asked its version.
        self.d.damage_query_version()
        self.damage_event = self.d.extension_event.DamageNotify

    def close(self):
        self.d.close()
        self.server.terminate()
        self.server.wait()

    def events(self, until):
        """Yields (time, event) as they arrive until the monotonic time `until`."""
        while True:
            while self.d.pending_events():
                yield time.monotonic(), self.d.next_event()
            left = until - time.monotonic()
            if left <= 0:
                return
            select.select([self.d.fileno()], [], [], min(left, 0.01))

    def watch(self, window):
        if window.id not in self.watched:
            self.watched[window.id] = window.damage_create(damage.DamageReportRawRectangles)
            self.d.sync()

    def title(self, window):
        try:
            name = window.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
            return name.value.decode("utf-8", "replace") if name else ""
        except Exception:
            return ""

    def wait_map(self, accept, timeout=60):
        """The first top-level window mapped that `accept` takes, and when."""
        for at, event in self.events(time.monotonic() + timeout):
            if event.type == X.MapNotify and accept(event.window):
                self.watch(event.window)
                return event.window, at
        return None, None

    def painted(self, window, since, timeout=30, first=None):
        """The last paint of `window` after `since`: its last change before a quiet of QUIET, or None when it did not
        change within `timeout` or was still changing LONGEST seconds after `since`. `first`, a list, gets the time
        of its first change appended."""
        last = None
        deadline = time.monotonic() + timeout
        while True:
            for at, event in self.events(deadline):
                if (event.type == self.damage_event and event.drawable.id == window.id and at >= since
                        and not self.status_line(window, event.area)):
                    if last is None and first is not None:
                        first.append(at)
                    last = at
                    break
            else:
                return last
            if last - since > LONGEST:
                self.unquiet += 1
                return None
            deadline = last + QUIET

    def status_line(self, window, area):
        """A change within the status bar at the window's foot (its line of text scrolls on, the clock ticks)."""
        return area.height <= 20 and area.y >= self.height(window) - 24

    def settle(self, seconds):
        for _ in self.events(time.monotonic() + seconds):
            pass

    def height(self, window):
        if window.id not in self.heights:
            try:
                self.heights[window.id] = window.get_geometry().height
            except Exception:
                return 0
        return self.heights[window.id]

    def origin(self, window):
        at = window.translate_coords(self.root, 0, 0)
        return -at.x, -at.y

    def click(self, x, y, double=False):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        for _ in range(2 if double else 1):
            xtest.fake_input(self.d, X.ButtonPress, 1)
            xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()

    def keys(self, *names):
        for name in names:
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=dict(os.environ, DISPLAY=self.name))

    def press(self, name):
        """One key pressed and let go, sent from here: no program is started between the press and its clock."""
        code = self.d.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", "--", text], env=dict(os.environ, DISPLAY=self.name))

    def ping(self, window):
        """Asks the program to answer when its event loop gets to this (the window manager's ping)."""
        ping = self.d.intern_atom("_NET_WM_PING")
        message = protocol.event.ClientMessage(window=window, client_type=self.wm_protocols,
                                               data=(32, [ping, X.CurrentTime, window.id, 0, 0]))
        window.send_event(message)
        self.d.sync()

    def pong(self, event, window):
        return (event.type == X.ClientMessage and event.client_type == self.wm_protocols
                and event.data[1][0] == self.d.intern_atom("_NET_WM_PING") and event.data[1][2] == window.id)

    def close_window(self, window):
        message = protocol.event.ClientMessage(window=window, client_type=self.wm_protocols,
                                               data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message)
        self.d.sync()


def middle_name(home):
    with sqlite3.connect(f"file:{os.path.join(home, 'CONTACTS.MDB')}?mode=ro", uri=True) as db:
        count = db.execute("SELECT COUNT(*) FROM Contacts WHERE INVISIBLE=0").fetchone()[0]
        return db.execute("SELECT LASTNAME FROM Contacts WHERE INVISIBLE=0 AND PRIVATE<>0 ORDER BY SORTNAME "
                          "LIMIT 1 OFFSET ?", (count // 2,)).fetchone()[0]


def point_cards_here(home):
    """A home whose contacts are linked to their cards (bench_startup makes one) carries its address-book folder,
    "Cards": its copy names its own."""
    path = os.path.join(home, "zeltoreminder.ini")
    if not os.path.exists(path):
        return
    with open(path, encoding="latin-1") as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        key, sep, value = line.partition("=")
        if sep and key.strip().lower() == "pimstorepath" and value.strip():
            lines[i] = f"{key}={os.path.join(home, 'Cards')}"
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(lines))


SERIES_TEXT = "Klavierstunde"


def add_series(home):
    """A monthly series from today on, as the series benchmark has it, a minute after midnight: it heads today's list."""
    today = datetime.date.today()
    with sqlite3.connect(os.path.join(home, "ZELTO.MDB")) as db:
        for month in range(14):
            total = today.month - 1 + month
            day = today.replace(year=today.year + total // 12, month=total % 12 + 1)
            db.execute('INSERT INTO APPOINTMENTS (DATE,DAY,TIME,APPTIME,APPOINTMENT,MET,"Delete",PeriodMonth,'
                       'PeriodDays,TimeUpdate) VALUES (?,?,?,?,?,0,0,1,0,-1)',
                       (f"{day.isoformat()} 00:00:00", day.strftime("%a"), "1899-12-30 00:01:00", "12:01:00 AM",
                        SERIES_TEXT))


def save_series(screen, main, x, y, figures):
    # Today on the toolbar, then the first row of the appointments list opened.
    pressed = time.monotonic()
    screen.click(x + 29, y + 31)
    screen.painted(main, pressed)
    screen.settle(0.5)
    screen.click(x + 321, y + 88, double=True)
    editor, mapped = screen.wait_map(lambda w: w.id != main.id and screen.height(w) > 400)
    if not editor:
        return
    screen.painted(editor, mapped)
    screen.settle(1.0)
    ex, ey = screen.origin(editor)
    # The save runs inside the click, without drawing: the program's answer to a ping after the click marks its end,
    # then the drawing that follows it.
    pressed = time.monotonic()
    screen.click(ex + 643, ey + 498)
    screen.ping(editor)
    answered = last = None
    deadline = time.monotonic() + 60
    while True:
        for at, event in screen.events(deadline):
            if event.type == X.MapNotify and event.window.id not in (main.id, editor.id):
                # A question: answered Yes, and the clock starts again.
                screen.watch(event.window)
                screen.settle(0.3)
                pressed = time.monotonic()
                screen.press("Return")
                screen.ping(editor)
                answered = last = None
                deadline = time.monotonic() + 60
                break
            if screen.pong(event, editor):
                answered = last = at
                break
            if (answered and event.type == screen.damage_event and event.drawable.id in (main.id, editor.id)
                    and not screen.status_line(event.drawable, event.area)):
                last = at
                break
        else:
            break
        if last:
            deadline = last + QUIET
    figures["series_save_ms"] = (last - pressed) * 1e3 if last else float("nan")


def choose_month(screen, main, month):
    """This or next month chosen from the period menu, until the main window's last paint (ms)."""
    # View Period, Month, then the month: the keys of the menu, typed into the window (there is no window manager to
    # give it the keyboard).
    main.set_input_focus(X.RevertToParent, X.CurrentTime)
    screen.d.sync()
    screen.keys("alt+i", "m")
    # The month entries carry their dates in place of a key letter: This, Last, Next Month, in that order.
    screen.keys(*(["Down", "Down"] if month == "next" else []))
    screen.settle(0.3)
    pressed = time.monotonic()
    screen.press("Return")
    done = screen.painted(main, pressed)
    return (done - pressed) * 1e3 if done else float("nan")


PIN = None  # the cores the programs run on (taskset's list), or None for all


def start(program, screen, home):
    env = dict(os.environ, DISPLAY=screen.name, ZELTO_HOME=home, QT_QPA_PLATFORM="xcb")
    command = ["taskset", "-c", PIN, program] if PIN else [program]
    return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main_window(screen):
    # The main window, not the splash (a picture of 9345 x 4785 twips, without a caption of its own).
    return screen.wait_map(lambda w: screen.title(w).startswith("Zelto") and screen.height(w) > 400)


def settle_home(program, home):
    """A start of its own on `home`, ended once the main window has fallen quiet: what a start does once per file
    is done, as on a home the family started the program on before."""
    screen = Screen()
    process = start(program, screen, home)
    try:
        main, mapped = main_window(screen)
        if main:
            screen.painted(main, mapped)
            screen.settle(1.0)
    finally:
        stop(process)
        screen.close()


def own_home(program, home_source):
    """A private copy of `home_source` that `program` was started on twice: the first start takes the home over
    (a household another build made), the second looks once more at what the first wrote after its looks."""
    home = tempfile.mkdtemp(prefix="user-path-own-")
    subprocess.run(["cp", "-a", os.path.join(home_source, "."), home], check=True)
    point_cards_here(home)
    for _ in range(2):
        settle_home(program, home)
    return home


def one_run(program, home_source, settled, months, look, series=False):
    home = tempfile.mkdtemp(prefix="user-path-")
    # cp keeps the files' times as a restore does, and copies a folder of twenty thousand cards in a moment.
    subprocess.run(["cp", "-a", os.path.join(home_source, "."), home], check=True)
    point_cards_here(home)
    if series:
        add_series(home)
    # The copy's times settle a moment, as when a family starts the program after a restore.
    time.sleep(0.2)
    if settled:
        settle_home(program, home)
    screen = Screen()
    figures = {}
    launched = time.monotonic()
    process = start(program, screen, home)
    try:
        main, mapped = main_window(screen)
        if not main:
            return {}
        shown = screen.painted(main, mapped)
        figures["start_ms"] = (shown - launched) * 1e3 if shown else float("nan")
        # A person looks at the window a moment before the first click.
        screen.settle(look)
        x, y = screen.origin(main)
        if series:
            save_series(screen, main, x, y, figures)
            return figures
        if months:
            figures["month_ms"] = choose_month(screen, main, months)
            return figures
        # The Contacts button of the main window.
        pressed = time.monotonic()
        screen.click(x + 663, y + 63)
        done = screen.painted(main, pressed)
        figures["contacts_ms"] = (done - pressed) * 1e3 if done else float("nan")
        name = middle_name(home)
        # Typed in small letters, the last one timed.
        screen.type(name[:-1].lower())
        pressed = time.monotonic()
        screen.press(name[-1].lower())
        done = screen.painted(main, pressed)
        figures["search_ms"] = (done - pressed) * 1e3 if done else float("nan")
        pressed = time.monotonic()
        screen.press("Return")
        form, mapped = screen.wait_map(lambda w: screen.title(w) == "Contacts")
        first = []
        done = screen.painted(form, mapped, first=first) if form else None
        figures["form_ms"] = (done - pressed) * 1e3 if done else float("nan")
        figures["form_first_ms"] = (first[0] - pressed) * 1e3 if first else float("nan")
        screen.settle(1.0)
        if form:
            pressed = time.monotonic()
            screen.close_window(form)
            done = screen.painted(main, pressed)
            figures["close_ms"] = (done - pressed) * 1e3 if done else float("nan")
            # Back to the diary by Appointments (the period menu stays off after a record book until one due list is
            # chosen alone), then the months.
            screen.settle(look)
            pressed = time.monotonic()
            screen.click(x + 24, y + 65)
            done = screen.painted(main, pressed)
            figures["appointments_ms"] = (done - pressed) * 1e3 if done else float("nan")
            for month in ("this", "next"):
                screen.settle(look)
                figures[f"{month}_month_ms"] = choose_month(screen, main, month)
        return figures
    finally:
        figures["unquiet"] = screen.unquiet
        stop(process)
        screen.close()
        subprocess.run(["rm", "-rf", "--", home])


def main():
    global PIN
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--homes", default="copied,settled", help="copied, settled or both, comma-separated")
    parser.add_argument("--months", action="store_true")
    parser.add_argument("--series", action="store_true")
    parser.add_argument("--look", type=float, default=1.0, help="seconds between the window's paint and the first "
                        "action")
    parser.add_argument("--busy", type=int, default=0, help="busy loops for the whole run (a machine at that load)")
    parser.add_argument("--pin", help="the cores the programs run on, as taskset takes them")
    parser.add_argument("--as-made", action="store_true", help="copy the homes as given, not first started on by "
                        "each program")
    parser.add_argument("programs", nargs="+", metavar="NAME=PROGRAM:HOME")
    args = parser.parse_args()
    PIN = args.pin
    homes = [kind.strip() for kind in args.homes.split(",") if kind.strip()]
    if not homes or any(kind not in ("copied", "settled") for kind in homes):
        parser.error("--homes takes copied, settled or both")
    programs = []
    for spec in args.programs:
        name, rest = spec.split("=", 1)
        program, home = rest.split(":", 1)
        programs.append((name, program, home))
    results = {}
    unquiet = {}
    loads = []
    own = []
    if not args.as_made:
        for i, (name, program, home) in enumerate(programs):
            own.append(own_home(program, home))
            programs[i] = (name, program, own[-1])
    busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(args.busy)]
    try:
        for run in range(args.runs):
            # Alternating pairs: each build goes first in every other run.
            order = programs if run % 2 == 0 else list(reversed(programs))
            for kind in homes:
                for name, program, home in order:
                    for month in (["next", "this"] if args.months else [None]):
                        loads.append(os.getloadavg()[0])
                        figures = one_run(program, home, kind == "settled", month, args.look, args.series)
                        unquiet[name] = unquiet.get(name, 0) + figures.pop("unquiet", 0)
                        for figure, value in figures.items():
                            key = f"{figure}:{month}" if month else figure
                            results.setdefault(f"{key}@{kind}", {}).setdefault(name, []).append(value)
            print(f"run {run + 1} of {args.runs}, load {os.getloadavg()[0]:.1f}", file=sys.stderr)
    finally:
        for loop in busy:
            loop.kill()
            loop.wait()
        for home in own:
            subprocess.run(["rm", "-rf", "--", home])
    print(f"{args.runs} runs, {args.busy} busy loops, pinned to {PIN or 'no cores'}, homes "
          f"{'as made' if args.as_made else 'started on by each program first'}; load average (1 min) at the "
          f"runs: min {min(loads):.1f}, median {statistics.median(loads):.1f}, max {max(loads):.1f}")
    names = [name for name, _, _ in programs]
    # The last program named beside each earlier one.
    ratios = [f"{names[-1]}/{name}" for name in names[:-1]]
    print(f"{'figure (last paint)':<28}" + "".join(f"{name:>12}" for name in names) +
          "".join(f"{ratio:>{max(len(ratio) + 2, 8)}}" for ratio in ratios))
    for figure, by in results.items():
        # A step without a figure (its window never fell quiet, or did not come) is left out of the median.
        taken = [[v for v in by.get(name, []) if not math.isnan(v)] for name in names]
        medians = [statistics.median(values) if values else float("nan") for values in taken]
        line = f"{figure:<28}" + "".join(f"{m:>12.1f}" for m in medians)
        for ratio, base in zip(ratios, medians[:-1]):
            line += f"{medians[-1] / base:>{max(len(ratio) + 2, 8)}.2f}" if base else f"{'':>{max(len(ratio) + 2, 8)}}"
        print(line)
    for name in names:
        if unquiet.get(name):
            print(f"{name}: {unquiet[name]} steps whose window was still drawing after {LONGEST:.0f} s")


if __name__ == "__main__":
    main()
