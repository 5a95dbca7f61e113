#!/usr/bin/env python3
"""Times whole runs of pinchart against the I/O floor and prints the ratios.

For base pictures of 1700 x 520, 6800 x 2080 and 13600 x 4160 at 24 bits per
pixel it alternates runs of pinchart, of the floor program (the same bytes read
twice and saved as the two charts as durably as pinchart saves them: written
beside each chart, forced to the device with fdatasync, renamed over it, the
folder flushed) and
of `cat` overwriting the charts in place (no flush), and prints the median
time of each, the ratios pinchart / floor, and the peak memory of pinchart
against the picture's pixel bytes. It does so in two modes: "replace", where
the charts of the previous run are there to be replaced (the usual rerun),
and "fresh", where the charts are removed before each run (outside the
timing).
Each command works in a folder of its own, so each replaces its own earlier
charts; the runs of the three alternate.

The Google Benchmark cases for load, draw and save of the typical picture are
built alongside: run DIR/bench/chart_bench.

Usage: bench/bench.py [--runs N] [--build DIR]
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = [(1700, 520), (6800, 2080), (13600, 4160)]


def timed(argv, cwd, shell=False):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, shell=shell, stdout=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    out = proc.stdout.read()
    proc.stdout.close()
    if status != 0 or out:
        sys.exit(f"{argv} failed: status {status}, output {out!r}")
    return elapsed, usage.ru_maxrss * 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--build", default="build-release")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.join(root, args.build)
    subprocess.run([os.path.join(root, "scripts", "setup.sh"), "libbenchmark-dev"], check=True)
    subprocess.run(["cmake", "-S", root, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DPINCHART_TESTS=OFF", "-DPINCHART_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "pinchart", "make_sample", "io_floor", "chart_bench"],
                   check=True, stdout=subprocess.DEVNULL)
    program = os.path.join(build, "pinchart")
    floor = os.path.join(build, "bench", "io_floor")
    cat = "cat Tarvelin.bmp > '../Tarvelin EU2 VVC.bmp' && cat Tarvelin.bmp > '../Tarvelin EU2 MPI.bmp'"

    print(f"{'picture':>13} {'mode':>7} {'pinchart':>10} {'floor':>9} {'cat':>9} {'/floor':>7} {'/cat':>6} "
          f"{'peak MB':>8} {'pixels MB':>9} {'peak/px':>8}")
    charts = ["Tarvelin EU2 VVC.bmp", "Tarvelin EU2 MPI.bmp"]
    commands = {"pinchart": ([program], False), "floor": ([floor], False), "cat": (cat, True)}
    for width, height in SIZES:
        with tempfile.TemporaryDirectory(dir=build) as scratch:
            # Each command replaces its own earlier charts, as a rerun does.
            tops = {name: os.path.join(scratch, name) for name in commands}
            base = os.path.join(scratch, "Tarvelin.bmp")
            subprocess.run([os.path.join(build, "make_sample"), base, str(width), str(height)], check=True)
            for top in tops.values():
                os.makedirs(os.path.join(top, "work"))
                shutil.copyfile(base, os.path.join(top, "work", "Tarvelin.bmp"))
            pixel_bytes = (width * 24 + 31) // 32 * 4 * height

            def run(name, mode):
                top = tops[name]
                if mode == "fresh":
                    for chart in charts:
                        try:
                            os.unlink(os.path.join(top, chart))
                        except FileNotFoundError:
                            pass
                    os.sync()  # the removal's own work stays out of the timing
                argv, shell = commands[name]
                return timed(argv, os.path.join(top, "work"), shell)

            for name in commands:
                run(name, "replace")  # warm the page cache and the font cache; leaves charts to replace
            for mode in ("replace", "fresh"):
                times = {name: [] for name in commands}
                peaks = []
                for _ in range(args.runs):
                    for name in commands:
                        t, peak = run(name, mode)
                        times[name].append(t)
                        if name == "pinchart":
                            peaks.append(peak)
                med = {k: statistics.median(v) for k, v in times.items()}
                peak = max(peaks)
                print(f"{width:>6} x {height:<5} {mode:>7} {med['pinchart'] * 1e3:>8.1f}ms "
                      f"{med['floor'] * 1e3:>7.1f}ms {med['cat'] * 1e3:>7.1f}ms "
                      f"{med['pinchart'] / med['floor']:>7.2f} {med['pinchart'] / med['cat']:>6.2f} "
                      f"{peak / 1e6:>8.1f} {pixel_bytes / 1e6:>9.1f} {peak / pixel_bytes:>8.2f}", flush=True)


if __name__ == "__main__":
    main()
