#!/usr/bin/env python3
"""Times whole runs of pinchart against the I/O floor and prints the ratios.

For base pictures of 1700 x 520, 6800 x 2080 and 13600 x 4160 at 24 bits per
pixel it alternates runs of pinchart, of the floor program (the same bytes read
twice and written to the two chart files) and of `cat` doing the same, and
prints the median time of each, the ratios pinchart / floor, and the peak
memory of pinchart against the picture's pixel bytes.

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

    print(f"{'picture':>13} {'pinchart':>10} {'floor':>9} {'cat':>9} {'/floor':>7} {'/cat':>6} "
          f"{'peak MB':>8} {'pixels MB':>9} {'peak/px':>8}")
    for width, height in SIZES:
        with tempfile.TemporaryDirectory(dir=os.path.join(root, "build-release")) as top:
            work = os.path.join(top, "work")
            os.mkdir(work)
            subprocess.run([os.path.join(build, "make_sample"), os.path.join(work, "Tarvelin.bmp"),
                            str(width), str(height)], check=True)
            pixel_bytes = (width * 24 + 31) // 32 * 4 * height
            times = {"pinchart": [], "floor": [], "cat": []}
            peaks = []
            timed([program], work)  # warm the page cache and the font cache
            for _ in range(args.runs):
                t, peak = timed([program], work)
                times["pinchart"].append(t)
                peaks.append(peak)
                times["floor"].append(timed([floor], work)[0])
                times["cat"].append(timed(cat, work, shell=True)[0])
            med = {k: statistics.median(v) for k, v in times.items()}
            peak = max(peaks)
            print(f"{width:>6} x {height:<5} {med['pinchart'] * 1e3:>8.1f}ms {med['floor'] * 1e3:>7.1f}ms "
                  f"{med['cat'] * 1e3:>7.1f}ms {med['pinchart'] / med['floor']:>7.2f} "
                  f"{med['pinchart'] / med['cat']:>6.2f} {peak / 1e6:>8.1f} {pixel_bytes / 1e6:>9.1f} "
                  f"{peak / pixel_bytes:>8.2f}")


if __name__ == "__main__":
    main()
