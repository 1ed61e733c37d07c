// The alarm on screen: the Kernel simulator sends alarms one per message
// (code 1362) through netcore64.so to the real Director and main window, which
// put each into the alarm list, the grid of the current pot and, for pot 2,
// the profile's pot-2 sound (made single for this run, so that every alarm
// starts it again).
//
// Run it from the repository root after a build, on an X server (the grid
// must really paint), with the sound server of scripts/test.sh or without
// one (then no sound is reported and its figure stays empty):
//     LD_LIBRARY_PATH=build/lib QT_QPA_PLATFORM=xcb build/bin/bench_alarmscreen 2>/dev/null
// Options: --seconds N (steady phase, 600 by default), --rate N (alarms per
// second in it, 50), --burst-seconds N (30), --burst-rate N (1000), --sounds
// N (20), --load N (N busy processes on the same cores, bench/benchload.h);
// --body N runs the one-body mode alone (below), --body-code 1340 sends its
// body as the guarded alarm list instead of new alarms 1362.
// The test
// command runs a short mode, --seconds 5 --burst-seconds 3 (test
// bench_alarmscreen), which fails only when an alarm is lost or a pot
// miscounted; the figures below come from full runs by hand. The
// workstation's files go to a temporary folder of its own.
//
// Measured in one run:
// - sound phase (--sounds, 20): alarms in pot 2 2.5 s apart, so that each
//   sound (1.9 s) has ended before the next alarm: the time from a frame
//   leaving the simulator to the sound heard, the first sample above silence
//   on the sound server's monitor (parec recording the default sink's
//   monitor, stamped when its block arrives less the samples after it, so it
//   errs late by the recording's latency at most). Goal: p99 under 50 ms.
//   Beside it the player's own report (playing set) for comparison: Qt's
//   PulseAudio backend reports playing inside play(), before the stream
//   really starts.
// - steady phase (--seconds, 600, at --rate, 50/s), all alarms in pot 2, the
//   tab shown: the 99th percentile of the time from a frame leaving the
//   simulator (just before the simulator writes it, on its own thread) to
//   (a) its arrival at the link client (the transport's thread), (b)
//   alarmAdded (the link thread), (c) the GUI thread taking the queued call
//   that ends in the Director's addTvrkernelAlarm (the hop from the link
//   thread), (d) addTvrkernelAlarm, (e) the row in the grid's pot view, (f)
//   the end of the first paint of the grid's viewport after that. Goal: (f)
//   under 20 ms, with --load 2 under 50 ms.
// - burst phase (--burst-seconds, 30, at --burst-rate, 1000/s), alarms in
//   pots 2, 3 and 6 in turn: the longest gap between ticks of a 10 ms timer
//   on the GUI thread while they arrive (goal: under 100 ms in every run,
//   with --load 2 under 150 ms);
//   afterwards the list must hold every alarm sent, and each pot's count must
//   equal the number sent to it (the program exits with 1 when not).
//
// - one-body mode (--body N, alone): one body of N alarms in pots 2, 3 and 6
//   in turn, new alarms 1362 in one message or (--body-code 1340) the
//   guarded alarm list in pieces of 4 KiB and its end marker: from its first
//   frame leaving the simulator to the last alarmAdded, the last alarm in
//   the Director's slot, the last row in pot 2's view and the grid's first
//   paint once the list holds every alarm; the longest gap between ticks of
//   a 10 ms timer on the GUI thread (goal: under 1 s at 20,000); resident
//   memory before, after and at its peak. Exits with 1 when an alarm is
//   missing from the list or pot 2's grid, or a pot miscounted.
//
// One-body mode, main 6213d7d, cores 0,1 (the rest of the machine idle), three
// runs each, quiet (load average 0.4-0.7) and --load 2 (0.7-2.6); min /
// median / max:
//                                   1362                       1340
//   20,000 quiet: last alarmAdded   256 / 259 / 273 ms         227 / 231 / 255 ms
//                 Director's slot   444 / 461 / 523 ms         476 / 492 / 524 ms
//                 last row painted  449 / 564 / 564 ms         591 / 727 / 744 ms
//                 longest GUI gap   334 / 336 / 353 ms         359 / 363 / 651 ms (goal < 1 s)
//                 GUI thread busy   0.59 / 0.62 / 0.79 s       0.78 / 0.81 / 0.81 s
//                 resident          166 MB before, 195-198 MB after (the peak)
//   20,000 --load 2: last painted   914 / 1078 / 1185 ms       1016 / 1173 / 1503 ms
//                 longest GUI gap   733 / 883 / 942 ms         518 / 747 / 1576 ms
//   100,000 quiet: last alarmAdded  1190 / 1230 / 1255 ms      965 / 1261 / 1454 ms
//                 Director's slot   2525 / 2540 / 2582 ms      2388 / 2402 / 2597 ms
//                 last row painted  2564 / 2640 / 2725 ms      3260 / 3298 / 3676 ms
//                 longest GUI gap   2837 / 3028 / 3176 ms      1356 / 1800 / 2473 ms
//                 GUI thread busy   3.75 / 3.87 / 4.02 s       2.84 / 3.77 / 4.28 s
//                 resident after    254-256 MB, peak 297 MB    253-264 MB, peak 300-304 MB
//   100,000 --load 2: last painted  5037 / 5400 / 5527 ms      5535 / 6336 / 7040 ms
//                 longest GUI gap   3968 / 5031 / 7099 ms      3785 / 5279 / 5880 ms
// Every alarm in the list and the grid, every pot counted, in all 24 runs.
// The goal at 20,000 is met in every quiet run and in 5 of the 6 loaded
// ones (the GUI thread there waits for a processor as long as it runs).
// What the GUI thread does with such a body (perf, DWARF stacks, a quiet
// 100,000 of 1362): two thirds MainWindow::updAlarmpots for each alarm's
// new count, of it the tab bar laid out again for each new title (QTabBar
// layoutTabs and text shaping, about a quarter of the body's time), the
// alert (doAlert, its sound started again as the pots alternate) and their
// log lines; the Director's slot (onTvrkernelAlarmAdded) most of the rest.
// The queued calls that arrive while the GUI thread works are taken in one
// pass of the event loop, so the timer waits for them all.
//
// Every figure below names its mode: the full run (the defaults: 20 sounds,
// 600 s at 50/s, 30 s at 1,000/s) or a short one (its options given).
//
// Latest: full runs on main 6538b8a, where a burst's rows reach the list in
// one insertion (AlarmsModel holds the rows of alarms queued behind the one
// it takes and shows them with the last) and the grids measure only the
// arriving rows in view, or in a flood the rows then in view, refitting the
// columns only when one does not fit. Three a mode, the three of a mode at
// once on cores 2,3, 4,5 and 6,7, each with its own X server and sound
// server on its cores (scripts/testservices.sh); load averages (1 minute)
// at the starts and ends: quiet 1.6-2.0 -> 3.3-3.5, --load 2 7.9-9.0 ->
// 9.5-10.7; min / median / max:
//                                 quiet                         --load 2
//   frame -> sound heard p99      5.08 / 5.08 / 5.19 ms         5.83 / 6.65 / 7.20 ms (goal < 50 both)
//   frame -> play() reported p99  2.79 / 3.41 / 3.70 ms         4.44 / 5.13 / 5.89 ms
//   frame -> Director's slot p99  2.06 / 2.13 / 2.37 ms         6.57 / 7.21 / 7.66 ms
//   frame -> grid painted p50     4.86 / 4.96 / 5.34 ms         6.01 / 6.42 / 7.11 ms
//   frame -> grid painted p99     10.02 / 10.27 / 10.54 ms      16.73 / 17.23 / 17.77 ms (goal < 20 / < 50)
//   burst, longest GUI gap        44.2 / 60.9 / 68.9 ms         37.0 / 60.0 / 75.5 ms (goal < 100 / < 150)
//   burst, frame -> row p99       19.66 / 19.82 / 20.64 ms      27.06 / 43.40 / 53.54 ms
//   GUI thread busy, steady       242.3 / 252.1 / 263.4 s       219.5 / 226.2 / 226.5 s, waiting for a
//                                                               processor 223.8 / 227.5 / 231.9 s
//   alarms held, pots counted     60,020 of 60,020, every count equal, in all 6 runs
// Every goal met in every run. Loaded runs of the build before (main
// dda944b) beside builds with parts of the change, at the same time on other
// core pairs: with the list's holding alone (the grids still refitting whole
// when more than 64 rows came within a refit's 200 ms) the longest gap was
// 94.5-106.3 ms against 68.8-78.7 ms before: profiled, the insertion's share
// of the GUI thread fell from 7 % to 2 %, but the grids' whole refit rose
// from 11 % to 14 %. With the grids measuring a block's rows in view as
// well: 50.3 and 54.0 ms against 119.0 ms before, the row in the pot view
// in the burst p99 31.1 and 40.0 ms against 76.5 ms. The figures below are
// of the builds before, on a busier machine.
//
// Full runs on main 2191ae1, before the change below (the refit at most five times a second
// and not for colour-only changes), one build, on cores 6,7 alone (taskset
// -c 6,7: the benchmark, its X server and its sound server; other developers
// built and tested on cores 0-5), quiet and --load 2 taken in turn, three
// each; min / median / max, the load averages (1 minute) at the runs' starts
// and ends 10.5 to 22.0 (quiet 10.5-13.1, 19.0-19.7, 22.0-21.3; loaded
// 13.1-19.0, 19.6-22.0, 21.3-21.7):
//                                 quiet                         --load 2
//   frame -> sound heard p99      5.9 / 16.6 / 27.0 ms          5.9 / 136.0 / 223.1 ms (goal < 50 both)
//   frame -> play() reported p99  3.6 / 7.5 / 24.9 ms           3.9 / 17.3 / 32.1 ms
//   frame -> Director's slot p99  21.9 / 24.1 / 26.6 ms         69.7 / 75.8 / 78.9 ms
//   frame -> grid painted p50     5.3 / 5.8 / 6.5 ms            14.7 / 15.5 / 19.6 ms
//   frame -> grid painted p99     30.1 / 34.4 / 37.5 ms         86.4 / 92.3 / 94.2 ms (goal < 20 / < 50)
//   burst, longest GUI gap        72.0 / 90.4 / 114.3 ms        120.7 / 244.8 / 270.9 ms (goal < 100 / < 150)
//   GUI thread busy, steady       303.4 / 315.1 / 327.2 s       256.9 / 264.9 / 270.9 s, waiting for a processor 279.2 / 285.0 / 305.6 s
//   alarms held, pots counted     60,020 of 60,020, every count equal, in all 6 runs
// Met: the quiet sound (every run), the quiet burst in 2 of 3 runs, no alarm
// lost. Missed: the grid painted in both modes, the burst with --load 2, the
// sound with --load 2 in 2 of 3 runs (one of them heard 19 of its 20 sounds).
// The GUI thread's time in the steady phase fell from 575 s to 303-327 s of
// the 600 since the refit's limit, near the 263-272 s before the refit came.
// What stands in the way, profiles of the GUI thread (perf, DWARF stacks,
// 499 Hz): quiet, a full run on cores 0,1 (shared with builds), the last 50 s
// of the steady phase (30,000 rows): painting 39 % (the grid's paintEvent 26
// %, the delegate's text layout and HarfBuzz under it; the pot tabs 5 %); the
// grid controller's refit 22 % (GridController::onSectionResized ->
// leastSectionWidth -> QTableView::sizeHintForColumn, five times a second,
// each some 15 ms in one piece: the hop to the Director's slot waits behind
// it, p99 22-27 ms); AlarmsModel::repaintObjects 17 % (11 % its own walk over
// every row of the list for each alarm's object, 5.5 % the pot views passing
// the change on), growing with the list; the pot tabs' update
// (updAlarmpots) 4.5 %. In the burst (the same run): the list's row
// insertion 47 %, nearly all inside the pot views' QSortFilterProxyModel
// (Qt's own mapping update for a row inserted at the list's top, for each of
// the three pot views, growing with the list), updAlarmpots 22 %, the refit
// 12 %, the alert 11 % (its trace lines to standard error 7 %). With --load 2
// (a short run on cores 6,7, --sounds 1 --seconds 60 --burst-seconds 5, 40 s
// of the steady phase): painting 53 % (the grid 38 %, the pot tabs 7 %), the
// refit 18 %, updAlarmpots 4 %. The GUI thread then waits longer for a
// processor than it runs (285 s against 265 s in the full runs' steady
// phase), and the sound heard lags play() (p99 17 ms) by
// the PulseAudio client's thread and the sound server on the two loaded cores.
// Since then rows that arrive at the top of a table shown from its top are
// measured alone, and the columns refitted only when one of them does not
// fit (GridController::onRefitSoon). Short runs (--sounds 1 --seconds 60
// --burst-seconds 5) on cores 6,7, the build above (before) and the build
// with the change (after) in turn, load average 14.3 to 21.7:
//                                 before           after
//   quiet, grid painted p99       27.4 / 32.6 ms   11.0 / 12.1 ms
//   quiet, Director's slot p99    19.2 / 25.6 ms   4.2 / 4.5 ms
//   quiet, GUI thread busy        27.6 / 28.8 s    24.7 / 24.9 s of the 60 s
//   quiet, burst longest gap      51.0 / 54.1 ms   60.1 / 74.6 ms
//   --load 2, grid painted p99    44.1 ms          18.0 ms
//   --load 2, Director's slot p99 34.3 ms          9.1 ms
//   --load 2, burst longest gap   115.6 ms         70.7 ms
// every alarm held in all six. The burst's rows come faster than the check
// takes them (more than 64 within the refit's 200 ms), so there every row in
// view is still measured.
// Full runs of the change, three a mode: one of branch iss99d at f090876
// (main 2191ae1 with the change, 1541637) and two of main 7f96445, whose
// alarm road is the same (since f090876 main changed the status bar's
// operator label and clock width, the card panel's tab height, the card
// history's paging, the device set-up forms and the quit on a signal; nothing
// of the alarm list, the grids, the Director's alarm road or the sound); each
// its Release build on cores 6,7 alone as above, quiet and --load 2 in turn;
// min / median / max, the load averages (1 minute) at each run's start and
// end: quiet 5.7-12.5 (f090876), 9.1-9.9, 9.3-9.0; --load 2 12.5-15.4
// (f090876), 9.1-12.7, 12.1-12.7:
//                                 quiet                         --load 2
//   frame -> sound heard p99      4.7 / 6.2 / 14.4 ms           13.9 / 25.7 / 25.7 ms (goal < 50 both)
//   frame -> play() reported p99  3.6 / 4.3 / 4.6 ms            7.5 / 22.6 / 22.9 ms
//   frame -> Director's slot p99  3.2 / 4.6 / 4.8 ms            19.8 / 23.9 / 28.0 ms
//   frame -> grid painted p50     5.2 / 5.6 / 5.9 ms            11.3 / 11.5 / 16.4 ms
//   frame -> grid painted p99     12.0 / 13.7 / 14.4 ms         34.5 / 39.0 / 45.1 ms (goal < 20 / < 50)
//   burst, longest GUI gap        78.5 / 80.6 / 88.9 ms         242.8 / 345.0 / 464.4 ms (goal < 100 / < 150)
//   GUI thread busy, steady       262.1 / 279.4 / 297.3 s       248.8 / 257.0 / 262.4 s, waiting for a
//                                                               processor 270.7 / 273.8 / 304.7 s
//   alarms held, pots counted     60,020 of 60,020, every count equal, in all 6 runs
// Against 2191ae1 (above): the grid painted p99 12.0-14.4 ms quiet against
// 30.1-37.5, 34.5-45.1 ms with --load 2 against 86.4-94.2; the Director's
// slot p99 3.2-4.8 against 21.9-26.6 ms quiet. Met in every run: the sound
// heard, quiet and with --load 2, the grid painted in both modes, the quiet
// burst, no alarm lost. Missed: the burst with --load 2 in all three runs
// (242.8, 345.0 and 464.4 ms), where every row in view is still measured
// and the GUI thread waits longer for a processor than it runs. A further
// --load 2 run of 7f96445, between the two quiet ones, lost its load 134 s in
// (a stress-ng worker "finished prematurely after just 133.69s", not stopped
// by the benchmark), so its steady phase and burst ran as good as quiet (the
// GUI thread waited 55.0 s for a processor in the steady phase, against
// 270.7-304.7 s in the loaded runs) and it is left out: grid painted p99 19.6
// ms, burst gap 67.6 ms. Its sound phase, the first 50 s, ran loaded whole:
// sound heard p99 27.5 ms, play() 24.5 ms.
//
// Before it, full runs on main 021457d, after the grids' column refit (GridController
// refits every grid's columns to the texts of the rows in view after rows
// arrive or change), same cores, sound server and X server on them:
// 1 quiet (load average 30 to 52), 2 with --load 2 (load average 27 to 38):
//   frame -> sound heard p99      8.3 ms (one run)              89.3 / 199.8 ms (goal < 50 both)
//   frame -> Director's slot p99  44.6 ms (one run)             99.4 / 115.1 ms
//   frame -> grid painted p99     52.4 ms (one run)             114.9 / 132.7 ms (goal < 20 / < 50)
//   burst, longest GUI gap        108.8 ms (one run)            354.6 / 393.3 ms (goal < 100 / < 150)
//   GUI thread busy, steady       575.3 s of 600                309.3 / 327.1 s, waiting for a processor 267.8 / 285.2 s
//   alarms held, pots counted     60,020 of 60,020, every count equal, in all 3 runs
// Every goal but the quiet sound is missed again: the GUI thread is busy
// twice as long as in the runs below (575 s of the 600 s steady phase
// against 263 to 272 s). A profile of a short run (perf with DWARF stacks,
// --sounds 1 --seconds 10 --burst-seconds 2, taskset -c 0-3; the GUI thread
// on a processor 8.9 s of the 10 s steady phase): the grid controller's
// refit, GridController::onSectionResized -> leastSectionWidth ->
// QTableView::sizeHintForColumn -> the delegate's sizeHint (the style's
// text layout and HarfBuzz), 37 % of the process's samples, run from the
// controller's refit timer after each alarm's row insertion and colour
// change; painting 21 % (the grid's paintEvent 15 %). These three runs
// would complete three a mode with the runs below, but their build differs
// from those by the work merged since (the refit among it), so they are
// given apart. Since then the refit runs at most five times a second and
// not for colour-only changes: a short run (--sounds 1 --seconds 10
// --burst-seconds 2, cores 6,7 alone) gave frame -> grid painted p50 / p99
// 7.4 / 17.5 ms before, 3.2 / 7.3 ms after; the full runs after it are above.
//
// The runs before the refit, full runs on cores 6,7 alone (taskset -c 6,7: the benchmark, its
// X server and its sound server; other developers built on cores 0-5, so
// the machine's load average stays high while these two cores are not
// shared), min / median / max of the runs (one figure where one run fitted
// in the time), the load averages at the runs' starts and ends:
// After the pot views' mend: 2 quiet (load average 17 to 43), 1 with --load 2 (load average 37 to 42):
//   frame -> sound heard p99      15.7 / 19.8 / 23.8 ms         723.1 ms (one run) (goal < 50 both)
//   frame -> Director's slot p99  12.4 / 12.9 / 13.4 ms         24.6 ms (one run)
//   frame -> grid painted p99     28.7 / 28.9 / 29.1 ms         43.7 ms (one run) (goal < 20 / < 50)
//   burst, longest GUI gap        75.4 / 82.5 / 89.6 ms         148.8 ms (one run) (goal < 100 / < 150)
//   GUI thread busy, steady       263.0 / 267.2 / 271.5 s       242.5 s (one run)
//   alarms held, pots counted     60,020 of 60,020, every count equal, in all 3 runs
//
// Before it, the same build without the mend: 2 quiet (load average 34 to 72), 1 with --load 2 (load average 33 to 38):
//   frame -> sound heard p99      13.4 / 31.6 / 49.8 ms         1195 ms (one run) (goal < 50 both)
//   frame -> Director's slot p99  19.9 / 24.5 / 29.1 ms         64.5 ms (one run)
//   frame -> grid painted p99     39.2 / 45.4 / 51.6 ms         100.1 ms (one run) (goal < 20 / < 50)
//   burst, longest GUI gap        177.4 / 187.8 / 198.1 ms      456.3 ms (one run) (goal < 100 / < 150)
//   GUI thread busy, steady       351.9 / 373.1 / 394.3 s       275.6 s (one run)
//   alarms held, pots counted     60,020 of 60,020, every count equal, in all 3 runs
//
// What stood in the way: every new alarm repaints the rows of its object
// (AlarmsModel::repaintObjects, their colours: one dataChanged over the
// runs of those rows, BackgroundRole), and each pot view, a
// QSortFilterProxyModel, filtered every changed row again and, as the time
// column lies in the range, sorted each of them in again. A profile of the
// steady phase (perf with DWARF stacks, GUI thread, 24,000 rows of one
// object, taskset -c 0-3): repaintObjects and the dataChanged under it 43 %
// of the GUI thread, AlarmpotModel::lessThan under it 20 % (QDateTime made
// from a QVariant for each comparison), filterAcceptsRow 8 %; the grid's
// paint 44 % (the delegate's text layout and HarfBuzz 10 %), the pot tabs
// 7 %. Since the pot views pass a change of colours alone on as the same
// change of the rows shown (AlarmpotModel::onSourceDataChanged), the GUI
// thread's time in the quiet steady phase fell from 352-394 s to 263-272 s of
// 600, and the burst's longest gap below the goal in both modes. What
// remains is the paint of the grid and the tabs for each alarm, and in the
// loaded mode the wait for a processor (the GUI thread waited 268 s of the
// steady phase for one, on a processor 243 s). The sound heard with --load 2
// misses its goal although play() is reported 25 to 27 ms after the frame
// (p99) in the same runs: the time goes after play(), in the PulseAudio
// client's thread and the sound server (nice -11, no real-time priority in
// this sandbox), both on the two loaded cores.
//
// Earlier, the session before this one: full runs, three quiet and three
// with --load 2, each on two pinned cores (taskset -c 2,3, 4,5 and 6,7, the
// three at once) while other developers built and tested on the same cores
// (load average 53 to 85; min / median / max):
//   frame -> sound heard p99      quiet 57.1 / 91.1 / 136.5 ms, loaded 240 / 400 / 2361 ms
//   frame -> Director's slot p99  quiet 35.5 / 40.3 / 42.8 ms, loaded 125.5 / 143.7 / 147.0 ms
//   frame -> grid painted p99     quiet 61.2 / 68.0 / 71.5 ms, loaded 201.5 / 232.0 / 251.2 ms
//   burst, longest GUI gap        quiet 292.0 / 327.0 / 331.6 ms, loaded 1120 / 4612 / 4648 ms
//   alarms held, pots counted     60,020 of 60,020, every count equal, in all six runs
// The session that filed the issue measured on main before these changes:
// the short mode (--sounds 1 --seconds 20 --burst-seconds 5) at load 12-13:
// grid p99 19.9 to 30.2 ms, longest gap 33.6 to 56.2 ms; full runs at load 9
// to 21 on cores 6,7: sound heard p99 30.0 / 31.3 / 53.6 ms, grid painted
// p99 37.9 / 40.0 / 71.3 ms, longest GUI gap 143.7 / 195.6 / 226.1 ms, all
// 60,020 alarms held.
//
// Earlier figures, each of its mode (taskset -c 2-7, min / median / max of
// three runs):
// Sound phase (20 alarms, load average 4.7 to 6.7): frame -> sound heard
// p99 22.8 / 23.3 / 23.5 ms (p50 16.2 / 17.4 / 18.1 ms; goal < 50 ms: met);
// the player's report comes 1.5 to 2 ms earlier (p50 14.5 / 15.5 / 16.7 ms).
// Steady phase (60 s at 50/s, load average 6.7 to 12 while the test suite
// ran): frame -> alarmAdded p50 0.31 / 0.33 / 0.36 ms (p99 8.2 / 9.1 / 14.5);
// frame -> Director's slot p50 13.8 / 15.0 / 18.3 ms (p99 41.2 / 59.8 /
// 70.3); frame -> grid painted p99 66.1 / 90.1 / 106.0 ms (p50 28.9 / 30.6 /
// 35.3; goal < 20 ms: not met); burst (30 s at 1000/s): longest gap 94.9 /
// 110.8 / 345.5 ms (goal < 100 ms every run: not met), every alarm held
// with the right counts.
// Nearly all of the time from the frame to the row is the wait of the queued
// call for the GUI thread: a profile of the steady phase (perf) shows the
// GUI thread busy with the alarm grid's paint (QTableView::paintEvent, the
// style's text layout and shaping: about 30 % of its time), the pot tabs'
// update for every alarm (MainWindow::updAlarmpots, which loads its icons
// from files each time: 8.5 %), and the local time looked up for every date
// cell (QDate::currentDate in the date text: 4 %, mostly reading the time
// zone file). The link thread takes under half a millisecond; the sound is
// heard about 2 ms after play().
// After the pot highlight was read once and set only when it changes and the
// local day looked up once a second: shorter runs (--sounds 1 --seconds 20
// --burst-seconds 5), three each beside a build of the code before, runs
// alternating, taskset -c 2-7, load average 0.5 to 2.3 (quiet):
//   frame -> grid painted p50   before 3.44 / 3.47 / 3.86 ms, after 2.59 / 2.77 / 2.91 ms
//   frame -> grid painted p99   before 4.78 / 6.53 / 7.46 ms, after 5.10 / 5.62 / 5.73 ms
//                               (goal < 20 ms: met by both on a quiet machine)
//   frame -> Director's slot p50 before 0.31 / 0.35 / 0.36 ms, after 0.23 / 0.32 / 0.33 ms
//   burst, longest gap          before 24.6 / 26.6 / 35.2 ms, after 18.6 / 20.1 / 21.8 ms
// The 14 ms hop and the p99 above 20 ms of the figures before came at load
// 6.7 to 12; on a quiet machine the hop is a third of a millisecond.
// The figures above were taken while the benchmark waited in
// QTest::qWaitFor, which sleeps 10 ms between its rounds of events: an
// alarm's queued call that came during the sleep waited for it, so the hop
// to the Director's slot measured that sleep (about 10 ms at the median),
// and the paint and the sound with it. The program itself runs its event
// loop without sleeping. Since the benchmark waits in a real event loop
// (bench/benchwait.h), three runs each beside the build that waited in
// qWaitFor, runs alternating, --sounds 5 --seconds 20 --burst-seconds 5,
// with the sound server, taskset -c 0,1, load average 3.7 to 7.4 (the test
// suite ran on the other cores):
//   frame -> sound heard p99     before 22.1 / 22.6 / 23.9 ms, after 2.44 / 2.52 / 3.09 ms
//   frame -> Director's slot p50 before 9.65 / 9.91 / 10.1 ms, after 0.29 / 0.36 / 0.38 ms
//   frame -> Director's slot p99 before 17.8 / 18.7 / 19.4 ms, after 0.69 / 1.25 / 2.45 ms
//   frame -> grid painted p50    before 21.7 / 22.8 / 23.3 ms, after 3.04 / 3.47 / 3.98 ms
//   frame -> grid painted p99    before 38.5 / 39.1 / 40.2 ms, after 5.40 / 7.64 / 8.64 ms
//                                (goal < 20 ms: met)
//   frame -> alarmAdded p50      0.24 / 0.28 / 0.30 ms and 0.26 / 0.32 / 0.34 ms (unchanged)
//   burst, longest gap           before 20.8 / 24.0 / 38.8 ms, after 19.1 / 23.6 / 28.7 ms
//                                (goal < 100 ms: met)
// Every goal of this benchmark was met in that short mode (20 s steady, 5 s
// of burst) at that load; no full run was measured then. What
// remains of the GUI thread's time in the steady phase (perf, 12 s): the
// grid's paint for each alarm, 36 % (the delegate's text layout and shaping
// with HarfBuzz 15 %), the pot tabs' paint 9 %, updAlarmpots 4.6 %.
//
// Runs with a 30 s steady phase used to end, in both builds alike, about half
// the time with a crash in a paint (QTabBar::paintEvent or the grid's
// delegate -> text elision -> QTextEngine::itemize, SIGSEGV): a stack
// overflow. Where no effect got ready (no sound server reached, as under
// scripts/with-display.sh alone) every alarm's alert waited for its sound in
// a local event loop, inside which the next alarm's alert waited again: a
// core showed 73,000 frames, thousands of nested waits, and the paint at the
// bottom overflowed. 3 of 3 runs without a server crashed so (load average
// 15); since the sound player's wait no longer nests, 12 of 12 such runs
// (nine of them full length) and 5 of 5 full-length runs with the server
// ended normally (load average 0.9 to 6.2).
//
#include "alarms/alarmpotmodel.h"
#include "alarms/alarmsmodel.h"
#include "alarms/audio/soundcontroller.h"
#include "bench/benchapp.h"
#include "bench/benchload.h"
#include "bench/benchwait.h"
#include "bench/procstatus.h"
#include "core/profile/profilemanager.h"
#include "kernel/transport/qlinxclient.h"
#include "kernel/transport/qlinxmsg.h"
#include "kernel/tvrkernel.h"
#include "shell/mainwindow.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/alarmsfixture.h"
#include "tests/sim/kernel/kernelalarms.h"
#include "uikit/qtablegrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace directorfixture;

namespace {

QElapsedTimer benchClock;

constexpr qint64 none = -1;

// Times stamped on the transport's and the link's threads: the arrival of
// the n-th alarm frame at the link client (one alarm per frame, in order)
// and each alarm's alarmAdded, by alarm index.
std::unique_ptr<std::atomic<qint64>[]> arrivalNs;
std::unique_ptr<std::atomic<qint64>[]> addedNs;
std::atomic<int> arrived{0};
int stampCapacity = 0;

void stampArrival(const velmor::tvra::QLinxMsg& msg)
{
    if (msg.code() != 1362)
        return;
    const int i = arrived.fetch_add(1);
    if (i < stampCapacity)
        arrivalNs[size_t(i)].store(benchClock.nsecsElapsed());
}

std::vector<qint64> copied(const std::unique_ptr<std::atomic<qint64>[]>& stamps)
{
    std::vector<qint64> values(static_cast<size_t>(stampCapacity));
    for (int i = 0; i < stampCapacity; ++i)
        values[size_t(i)] = stamps[size_t(i)].load();
    return values;
}

// Sounds for pots 2 and 6 and the lost connection.
QString profileXml()
{
    QString sounds;
    for (const auto& [name, sound] : {std::pair<const char*, int>{"XML_SOUNDS_FOR_ALARM", 2},
                                      std::pair<const char*, int>{"XML_SOUNDS_FOR_FUCKED_ARMS", 5},
                                      std::pair<const char*, int>{"XML_SOUNDS_ERR_CONNECT", 7}}) {
        sounds += QStringLiteral("<%1><ENABLED>1</ENABLED><WAVEX>Звук %2</WAVEX></%1>")
                      .arg(QLatin1String(name))
                      .arg(sound);
    }
    return QStringLiteral("<PROPERTIES><XML_SOUNDS><XML_SOUNDS_OFF_ONLY_OWN_PC>1</XML_SOUNDS_OFF_ONLY_OWN_PC>"
                          "</XML_SOUNDS><XML_ACTIONS_SOUNDS>%1</XML_ACTIONS_SOUNDS></PROPERTIES>")
        .arg(sounds);
}

KernelFrame alarmFrame(quint32 id, qint32 pot)
{
    return KernelAlarms::alarmFrame({alarmsfixture::alarm(id, pot)});
}

// The simulator on a thread of its own, created, used and destroyed there.
// It writes the frames of a phase on a schedule and notes when each left.
class SenderThread
{
public:
    // Writes frame i at i / rate seconds after the start and stores the time
    // just before the write in sentNs[first + i].
    void run(const std::vector<KernelFrame>* frames, int first, double rate, std::vector<qint64>* sentNs)
    {
        done.store(false);
        sim.thread.pace(
            int(frames->size()), rate,
            [this, frames, first, sentNs](int i) {
                (*sentNs)[size_t(first + i)] = benchClock.nsecsElapsed();
                sim.kernel->sim->send((*frames)[size_t(i)]);
            },
            [this] { done.store(true); });
    }

    KernelOnThread sim{[] {
        auto kernel = std::make_unique<SimKernel>(alarmsfixture::base());
        kernel->login->profileXml = profileXml();
        return kernel;
    }};
    std::atomic<bool> done{false};
};

struct Percentiles
{
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    int count = 0;
};

Percentiles percentiles(const std::vector<qint64>& from, const std::vector<qint64>& to, int first, int last)
{
    std::vector<double> ms;
    for (int i = first; i < last; ++i) {
        if (from[size_t(i)] != none && to[size_t(i)] != none)
            ms.push_back((to[size_t(i)] - from[size_t(i)]) / 1e6);
    }
    Percentiles result;
    result.count = int(ms.size());
    if (ms.empty())
        return result;
    std::sort(ms.begin(), ms.end());
    result.p50 = ms[ms.size() / 2];
    result.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    result.max = ms.back();
    return result;
}

void print(const char* name, const Percentiles& p, double goalMs = 0)
{
    std::printf("  %-28s p50 %7.2f ms  p99 %7.2f ms  max %8.2f ms  (%d alarms)", name, p.p50, p.p99, p.max, p.count);
    if (goalMs > 0)
        std::printf("  goal p99 < %.0f ms: %s", goalMs, p.count > 0 && p.p99 < goalMs ? "met" : "NOT met");
    std::printf("\n");
}

// How long the GUI thread worked in a phase and how long it was runnable
// but waited for a processor.
void printSchedTimes(const char* phase, const BenchSchedTimes& times)
{
    std::printf("  GUI thread in the %s phase: on a processor %.2f s, waiting for one %.2f s\n", phase,
                times.runNs / 1e9, times.waitNs / 1e9);
}

// A real event loop while waiting: QTest::qWaitFor's sleep of 10 ms between
// rounds of events came into every figure of the GUI thread (the hop to the
// Director's slot, the paint, the sound).
bool waitUntil(const std::function<bool()>& done, int ms)
{
    return benchWaitUntil(done, ms);
}

// Seconds between the alarms of the sound phase: pot 2's sound (1.9 s) ends
// before the next alarm.
constexpr double soundPeriodS = 2.5;

// Records the sound server's monitor of its default sink (parec, as raw
// 16-bit mono at 48 kHz) on a thread of its own and notes each onset: a
// sample above silence after at least 50 ms of silence. A sample's time is
// its block's arrival less the samples after it in the block, so it is never
// earlier than the sample really played: the figure errs late, by the
// recording's latency at most.
class SinkRecorder
{
public:
    ~SinkRecorder() { stop(); }

    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        child = fork();
        if (child == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execlp("parec", "parec", "--device=@DEFAULT_MONITOR@", "--raw", "--format=s16le", "--channels=1",
                   "--rate=48000", "--latency-msec=2", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (child < 0) {
            close(fds[0]);
            return false;
        }
        input = fds[0];
        reader = std::thread([this] { read(); });
        // Recording when the first block arrives within five seconds (the
        // recorder starts slowly on a busy machine); no sound is measured
        // before that.
        for (int i = 0; i < 500 && !receiving.load(); ++i)
            QThread::msleep(10);
        return receiving.load();
    }

    // Ends the recording; the onsets in nanoseconds of the bench's clock.
    std::vector<qint64> stop()
    {
        if (child > 0) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            child = -1;
        }
        if (reader.joinable())
            reader.join();
        if (input >= 0) {
            close(input);
            input = -1;
        }
        std::lock_guard<std::mutex> lock(mutex);
        std::sort(onsets.begin(), onsets.end());
        return onsets;
    }

private:
    void read()
    {
        constexpr double rate = 48000;
        constexpr int threshold = 330;              // 1 % of full scale
        constexpr qint64 silenceNs = 50000000;      // 50 ms
        std::vector<qint16> block(480);
        qint64 lastLoud = -silenceNs - 1;
        for (;;) {
            const ssize_t got = ::read(input, block.data(), block.size() * sizeof(qint16));
            if (got <= 0)
                break;
            const qint64 now = benchClock.nsecsElapsed();
            receiving.store(true);
            const int n = int(got / qint64(sizeof(qint16)));
            for (int k = 0; k < n; ++k) {
                if (std::abs(int(block[size_t(k)])) < threshold)
                    continue;
                const qint64 at = now - qint64((n - 1 - k) * 1e9 / rate);
                if (at - lastLoud > silenceNs) {
                    std::lock_guard<std::mutex> lock(mutex);
                    onsets.push_back(at);
                }
                lastLoud = at;
            }
        }
    }

    pid_t child = -1;
    int input = -1;
    std::thread reader;
    std::atomic<bool> receiving{false};
    std::mutex mutex;
    std::vector<qint64> onsets;
};

// The alarms tab on screen with pot 2's grid, once the pots have come.
QTableGrid* showPotTwo(MainWindow& window)
{
    auto* pots = window.findChild<QTabBar*>(QStringLiteral("tabBar_Alarmpots"));
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    if (!waitUntil([pots] { return pots->count() == 3; }, waitMs))
        return nullptr;
    tabs->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("tabAlarms")));
    for (int i = 0; i < pots->count(); ++i) {
        if (pots->tabData(i).toInt() == 2)
            pots->setCurrentIndex(i);
    }
    return window.findChild<QTableGrid*>(QStringLiteral("tableView_Alarmpot"));
}

// One body of `count` alarms (--body N): new alarms 1362 in one message, or
// the guarded alarm list 1340 (--body-code 1340) in the Kernel's pieces and
// its end marker, as a large station sends them in a mass event, alarms in
// pots 2, 3 and 6 in turn. From the body's first frame leaving the
// simulator: the last alarmAdded on the link thread, the last alarm in the
// Director's slot, the last row in pot 2's view and the grid's first paint
// after every alarm is in the list; the longest gap between ticks of a 10 ms
// timer on the GUI thread meanwhile; the resident memory before and after,
// and its peak. Ends with 1 when the list, a pot's count or pot 2's grid
// misses an alarm.
int runOneBody(MainWindowBench& bench, int count, quint16 code, BenchLoad& load)
{
    const int pots[] = {2, 3, 6};
    QList<KernelAlarms::Alarm> alarms;
    QMap<int, int> sentPerPot;
    for (int i = 0; i < count; ++i) {
        alarms << alarmsfixture::alarm(quint32(i + 1), pots[i % 3]);
        ++sentPerPot[pots[i % 3]];
    }
    const std::vector<KernelFrame> frames = [&] {
        const QList<KernelFrame> list
            = code == 1340 ? KernelAlarms::alarmList(1340, alarms) : QList<KernelFrame>{KernelAlarms::alarmFrame(alarms)};
        return std::vector<KernelFrame>(list.cbegin(), list.cend());
    }();
    qint64 bodyBytes = 0;
    for (const KernelFrame& frame : frames)
        bodyBytes += frame.body().size();
    alarms.clear();

    auto sender = std::make_unique<SenderThread>();
    std::unique_ptr<MainWindow> window = bench.logIn(sender->sim.port);
    if (!window)
        return 2;
    QTableGrid* grid = showPotTwo(*window);
    if (!grid)
        return 2;
    AlarmsModel* list = AlarmsModel::getInstance();
    QAbstractItemModel* view = grid->model();
    benchWait(1000);
    const double residentBefore = statusMb("VmRSS");

    std::atomic<qint64> lastAddedNs{none};
    QObject::connect(tvrkernel(1), &Tvrkernel::alarmAdded, tvrkernel(1),
                     [&](SharedAlarmrec) { lastAddedNs.store(benchClock.nsecsElapsed()); }, Qt::DirectConnection);
    int inDirector = 0;
    qint64 lastDirectorNs = none;
    QObject::connect(Director::getInstance(), &Director::addTvrkernelAlarm, &bench.app, [&](int, SharedAlarmrec) {
        ++inDirector;
        lastDirectorNs = benchClock.nsecsElapsed();
    }, Qt::DirectConnection);
    const int forPotTwo = sentPerPot.value(2);
    qint64 lastInViewNs = none;
    QObject::connect(view, &QAbstractItemModel::rowsInserted, &bench.app, [&] {
        if (view->rowCount() >= forPotTwo && lastInViewNs == none)
            lastInViewNs = benchClock.nsecsElapsed();
    });
    qint64 paintedNs = none;
    bench.app.watched = grid->viewport();
    bench.app.painted = [&] {
        if (paintedNs == none && list->rowCount() >= count && view->rowCount() >= forPotTwo)
            paintedNs = benchClock.nsecsElapsed();
    };

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = benchClock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });

    std::printf("one body: %d alarms in pots 2, 3, 6 as %s, %zu frame(s) of %.1f MB compressed\n%s\n", count,
                code == 1340 ? "the guarded alarm list 1340" : "new alarms 1362", frames.size(), bodyBytes / 1e6,
                qPrintable(load.describe()));
    std::fflush(stdout);
    const BenchSchedTimes start = benchThreadSchedTimes();
    lastTick = benchClock.nsecsElapsed();
    ticker.start(10);
    std::atomic<qint64> sentNs{none};
    sender->sim.thread.post([&] {
        sentNs.store(benchClock.nsecsElapsed());
        for (const KernelFrame& frame : frames)
            sender->sim.kernel->sim->send(frame);
    });
    const auto allIn = [&] {
        if (list->rowCount() < count || view->rowCount() < forPotTwo || paintedNs == none)
            return false;
        for (auto it = sentPerPot.cbegin(); it != sentPerPot.cend(); ++it) {
            if (list->volmeter.value(it.key()) < uint(it.value()))
                return false;
        }
        return true;
    };
    const bool done = waitUntil(allIn, 600000);
    benchWait(200);
    ticker.stop();
    const BenchSchedTimes times = benchThreadSchedTimes().since(start);

    const auto since = [&](qint64 ns) { return ns == none ? -1.0 : (ns - sentNs.load()) / 1e6; };
    std::printf("  frame -> last alarmAdded         %9.1f ms\n", since(lastAddedNs.load()));
    std::printf("  frame -> last in Director's slot %9.1f ms (%d alarms)\n", since(lastDirectorNs), inDirector);
    std::printf("  frame -> last row in pot view    %9.1f ms\n", since(lastInViewNs));
    std::printf("  frame -> last row painted        %9.1f ms\n", since(paintedNs));
    std::printf("  longest gap between 10 ms ticks  %9.1f ms (goal < 1000 ms at 20,000: %s)\n", longestGap / 1e6,
                longestGap < qint64(1000000000) ? "met" : "NOT met");
    printSchedTimes("body", times);
    benchWait(1000);
    std::printf("  resident before %.1f MB, after %.1f MB, peak %.1f MB\n", residentBefore, statusMb("VmRSS"),
                statusMb("VmHWM"));
    bool countsEqual = list->rowCount() == count && view->rowCount() == forPotTwo;
    std::printf("  list holds %d of %d alarms, pot 2's grid %d of %d\n", list->rowCount(), count, view->rowCount(),
                forPotTwo);
    for (auto it = sentPerPot.cbegin(); it != sentPerPot.cend(); ++it) {
        const uint counted = list->volmeter.value(it.key());
        std::printf("  pot %d: counted %u, sent %d\n", it.key(), counted, it.value());
        countsEqual = countsEqual && counted == uint(it.value());
    }
    std::printf("one body: %s\n", done && countsEqual ? "every alarm in the list and the grid, counts equal"
                                                     : "ALARMS MISSING or counts differ");
    load.stop();
    std::printf("%s\n", qPrintable(load.describe()));
    std::fflush(stdout);
    bench.app.watched = nullptr;
    bench.app.painted = nullptr;
    window.reset();
    closeAllConnections();
    sender.reset();
    return done && countsEqual ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    MainWindowBench bench(argc, argv);
    if (!bench.ready())
        return 2;
    BenchApplication& app = bench.app;
    const int seconds = bench.option("--seconds", 600);
    const int rate = bench.option("--rate", 50);
    const int burstSeconds = bench.option("--burst-seconds", 30);
    const int burstRate = bench.option("--burst-rate", 1000);
    const int soundCount = bench.option("--sounds", 20);
    const int steadyCount = seconds * rate;
    const int burstCount = burstSeconds * burstRate;
    const int steadyFirst = soundCount;
    const int burstFirst = soundCount + steadyCount;
    const int total = soundCount + steadyCount + burstCount;

    const int bodyCount = bench.option("--body", 0);
    if (bodyCount > 0) {
        BenchLoad load(benchLoadOption(argc, argv), 1200);
        benchClock.start();
        return runOneBody(bench, bodyCount, quint16(bench.option("--body-code", 1362)), load);
    }

    // --load N: N busy processes on this run's cores for its whole length.
    BenchLoad load(benchLoadOption(argc, argv),
                   int(soundCount * soundPeriodS) + seconds + burstSeconds + 600);

    benchClock.start();

    // Alarm ids are 1 .. total; index = id - 1.
    std::vector<KernelFrame> soundFrames;
    std::vector<KernelFrame> steadyFrames;
    std::vector<KernelFrame> burstFrames;
    QMap<int, int> sentPerPot;
    for (int i = 0; i < soundCount; ++i)
        soundFrames.push_back(alarmFrame(quint32(i + 1), 2));
    steadyFrames.reserve(size_t(steadyCount));
    for (int i = 0; i < steadyCount; ++i)
        steadyFrames.push_back(alarmFrame(quint32(steadyFirst + i + 1), 2));
    const int burstPots[] = {2, 3, 6};
    burstFrames.reserve(size_t(burstCount));
    for (int i = 0; i < burstCount; ++i)
        burstFrames.push_back(alarmFrame(quint32(burstFirst + i + 1), burstPots[i % 3]));
    sentPerPot[2] = soundCount + steadyCount;
    for (int i = 0; i < burstCount; ++i)
        ++sentPerPot[burstPots[i % 3]];

    std::vector<qint64> sentNs(size_t(total), none);
    std::vector<qint64> slotNs(size_t(total), none);
    std::vector<qint64> directorNs(size_t(total), none);
    std::vector<qint64> inViewNs(size_t(total), none);
    std::vector<qint64> paintedNs(size_t(total), none);
    std::vector<qint64> soundNs(size_t(total), none);
    std::vector<qint64> heardNs(size_t(total), none);
    stampCapacity = total;
    arrivalNs = std::make_unique<std::atomic<qint64>[]>(size_t(total));
    addedNs = std::make_unique<std::atomic<qint64>[]>(size_t(total));
    for (int i = 0; i < total; ++i) {
        arrivalNs[size_t(i)].store(none);
        addedNs[size_t(i)].store(none);
    }

    auto sender = std::make_unique<SenderThread>();
    Director* director = Director::getInstance();
    std::unique_ptr<MainWindow> window = bench.logIn(sender->sim.port);
    if (!window)
        return 2;
    if (!waitUntil([] { return bool(ProfileManager::getInstance()->current()); }, waitMs)) {
        std::fprintf(stderr, "the operator's profile was not loaded\n");
        return 2;
    }
    QTableGrid* grid = showPotTwo(*window);
    if (!grid)
        return 2;

    // Every alarm of pot 2 starts the sound again.
    QString potSound;
    {
        const SharedProfile profile = ProfileManager::getInstance()->current();
        profile->beginWrite(true);
        profile->sounds.forAlarm.loop = false;
        potSound = profile->sounds.forAlarm.path();
        profile->endWrite(Profile::None);
    }
    velmor::audio::SoundController::getInstance()->load(potSound);

    const auto indexOf = [total](uint idalarm) { return idalarm >= 1 && int(idalarm) <= total ? int(idalarm) - 1 : -1; };

    // On the link thread: the time of the signal itself.
    velmor::tvra::QLinxClient::setArrivalProbe(&stampArrival);
    QObject::connect(tvrkernel(1), &Tvrkernel::alarmAdded, tvrkernel(1), [indexOf](SharedAlarmrec alarm) {
        const int i = alarm ? indexOf(alarm->idalarm) : -1;
        if (i >= 0)
            addedNs[size_t(i)].store(benchClock.nsecsElapsed());
    }, Qt::DirectConnection);

    // The queued call that ends in addTvrkernelAlarm began when the GUI
    // thread took it: the end of the hop from the link thread.
    app.clock = &benchClock;
    app.callee = director;
    QObject::connect(director, &Director::addTvrkernelAlarm, &app, [&](int, SharedAlarmrec alarm) {
        const int i = alarm ? indexOf(alarm->idalarm) : -1;
        if (i >= 0 && directorNs[size_t(i)] == none) {
            directorNs[size_t(i)] = benchClock.nsecsElapsed();
            slotNs[size_t(i)] = app.calleeCallNs;
        }
    }, Qt::DirectConnection);

    std::deque<int> waitingPaint;
    QAbstractItemModel* view = grid->model();
    QObject::connect(view, &QAbstractItemModel::rowsInserted, &app, [&](const QModelIndex&, int first, int last) {
        const qint64 now = benchClock.nsecsElapsed();
        for (int row = first; row <= last; ++row) {
            const CurrentItem item = view->index(row, 0).data(AlarmsModel::CurrentItemRole).value<CurrentItem>();
            const int i = indexOf(item.idalarm);
            if (i < 0)
                continue;
            inViewNs[size_t(i)] = now;
            waitingPaint.push_back(i);
        }
    });
    app.watched = grid->viewport();
    app.painted = [&] {
        const qint64 now = benchClock.nsecsElapsed();
        for (int i : waitingPaint)
            paintedNs[size_t(i)] = now;
        waitingPaint.clear();
    };
    // Every alarm of pot 2 plays the sound once, in the order the alarms
    // reach the Director: the n-th report that the sound started belongs to
    // the n-th of them.
    std::vector<int> soundOrder;
    QObject::connect(director, &Director::addTvrkernelAlarm, &app, [&](int, SharedAlarmrec alarm) {
        if (alarm && alarm->idpot == 2)
            soundOrder.push_back(indexOf(alarm->idalarm));
    }, Qt::DirectConnection);
    size_t soundNext = 0;
    bool soundWasPlaying = false;
    QObject::connect(velmor::audio::SoundController::getInstance(),
                     &velmor::audio::SoundController::playingsetChanged, &app, [&](const QStringList& set) {
                         const bool playing = set.join(QLatin1Char('\n')).contains(potSound);
                         if (playing && !soundWasPlaying && soundNext < soundOrder.size()) {
                             const int i = soundOrder[soundNext++];
                             if (i >= 0)
                                 soundNs[size_t(i)] = benchClock.nsecsElapsed();
                         }
                         soundWasPlaying = playing;
                     });

    std::printf("alarm on screen: %d alarms in pot 2 %.1f s apart for the sound, then %d s at %d alarms/s in pot 2, "
                "then %d s at %d alarms/s in pots 2, 3, 6\n%s\n",
                soundCount, soundPeriodS, seconds, rate, burstSeconds, burstRate, qPrintable(load.describe()));
    std::fflush(stdout);

    // Sound phase: alarms far enough apart that each sound has ended before
    // the next alarm; the sound heard is the first sample above silence on
    // the sound server's monitor after the alarm's frame left.
    SinkRecorder recorder;
    const bool recording = soundCount > 0 && recorder.start();
    if (soundCount > 0) {
        benchWait(500);
        sender->run(&soundFrames, 0, 1.0 / soundPeriodS, &sentNs);
        waitUntil([&] { return sender->done.load(); }, int((soundCount + 2) * soundPeriodS * 1000));
        benchWait(int(soundPeriodS * 1000));
        const std::vector<qint64> onsets = recorder.stop();
        for (int i = 0; i < soundCount; ++i) {
            const qint64 from = sentNs[size_t(i)];
            const qint64 until = i + 1 < soundCount ? sentNs[size_t(i + 1)] : from + qint64(soundPeriodS * 1e9);
            const auto heard = std::upper_bound(onsets.begin(), onsets.end(), from);
            if (from != none && heard != onsets.end() && *heard < until)
                heardNs[size_t(i)] = *heard;
        }
        std::printf("sound: %s\n", recording ? "recorded from the sound server's monitor"
                                             : "no sound server or no parec: not heard, not measured");
        if (!recording)
            std::fill(heardNs.begin(), heardNs.begin() + soundCount, none);
        print("frame -> alarmAdded", percentiles(sentNs, copied(addedNs), 0, soundCount));
        print("frame -> grid painted", percentiles(sentNs, paintedNs, 0, soundCount));
        print("frame -> sound play() reported", percentiles(sentNs, soundNs, 0, soundCount));
        print("frame -> sound heard", percentiles(sentNs, heardNs, 0, soundCount), 50);
        std::fflush(stdout);
    }

    // Steady phase.
    const BenchSchedTimes steadyStart = benchThreadSchedTimes();
    sender->run(&steadyFrames, steadyFirst, rate, &sentNs);
    const bool steadyDone = waitUntil(
        [&] {
            return sender->done.load()
                   && AlarmsModel::getInstance()->volmeter.value(2) >= uint(soundCount + steadyCount);
        },
        (seconds + 60) * 1000);
    benchWait(500);
    std::printf("steady: %s\n", steadyDone ? "every alarm arrived" : "NOT every alarm arrived in time");
    printSchedTimes("steady", benchThreadSchedTimes().since(steadyStart));
    print("frame -> link client", percentiles(sentNs, copied(arrivalNs), steadyFirst, burstFirst));
    print("frame -> alarmAdded", percentiles(sentNs, copied(addedNs), steadyFirst, burstFirst));
    print("frame -> Director's slot", percentiles(sentNs, slotNs, steadyFirst, burstFirst));
    print("frame -> addTvrkernelAlarm", percentiles(sentNs, directorNs, steadyFirst, burstFirst));
    print("frame -> row in pot view", percentiles(sentNs, inViewNs, steadyFirst, burstFirst));
    // The goals: quiet, and with the machine loaded as --load loads it.
    print("frame -> grid painted", percentiles(sentNs, paintedNs, steadyFirst, burstFirst), load.loaded() ? 50 : 20);
    std::fflush(stdout);

    // Burst phase: the GUI thread's timer keeps ticking.
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    qint64 lastTick = benchClock.nsecsElapsed();
    qint64 longestGap = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = benchClock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    ticker.start(10);
    lastTick = benchClock.nsecsElapsed();
    const BenchSchedTimes burstStart = benchThreadSchedTimes();
    sender->run(&burstFrames, burstFirst, burstRate, &sentNs);
    const auto allIn = [&] {
        if (AlarmsModel::getInstance()->rowCount() < total)
            return false;
        for (auto it = sentPerPot.cbegin(); it != sentPerPot.cend(); ++it) {
            if (AlarmsModel::getInstance()->volmeter.value(it.key()) < uint(it.value()))
                return false;
        }
        return true;
    };
    const bool burstDone = waitUntil([&] { return sender->done.load() && allIn(); }, (burstSeconds + 120) * 1000);
    ticker.stop();
    const BenchSchedTimes burstTimes = benchThreadSchedTimes().since(burstStart);

    bool countsEqual = AlarmsModel::getInstance()->rowCount() == total;
    const qint64 gapGoalMs = load.loaded() ? 150 : 100;
    std::printf("burst: longest gap between 10 ms ticks %.1f ms (goal < %lld ms: %s)\n", longestGap / 1e6,
                static_cast<long long>(gapGoalMs), longestGap < gapGoalMs * 1000000 ? "met" : "NOT met");
    printSchedTimes("burst", burstTimes);
    print("frame -> link client", percentiles(sentNs, copied(arrivalNs), burstFirst, total));
    print("frame -> alarmAdded", percentiles(sentNs, copied(addedNs), burstFirst, total));
    print("frame -> addTvrkernelAlarm", percentiles(sentNs, directorNs, burstFirst, total));
    print("frame -> row in pot view", percentiles(sentNs, inViewNs, burstFirst, total));
    std::printf("  list holds %d of %d alarms\n", AlarmsModel::getInstance()->rowCount(), total);
    for (auto it = sentPerPot.cbegin(); it != sentPerPot.cend(); ++it) {
        const uint counted = AlarmsModel::getInstance()->volmeter.value(it.key());
        std::printf("  pot %d: counted %u, sent %d\n", it.key(), counted, it.value());
        countsEqual = countsEqual && counted == uint(it.value());
    }
    std::printf("burst: %s\n", burstDone && countsEqual ? "every alarm in the list, counts equal"
                                                        : "ALARMS MISSING or counts differ");
    std::fflush(stdout);

    load.stop();
    std::printf("%s\n", qPrintable(load.describe()));
    std::fflush(stdout);

    velmor::tvra::QLinxClient::setArrivalProbe(nullptr);
    window.reset();
    closeAllConnections();
    sender.reset();
    return steadyDone && burstDone && countsEqual ? 0 : 1;
}
