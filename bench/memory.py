#!/usr/bin/env python3
"""Peak memory of vantorel-calc on the transform-heavy commands, against the
promise README makes: four times the texts of operands and result, plus 64 MiB.

    python3 bench/memory.py [--build DIR]

Each row runs once in a process of its own, started by GNU time (a small
process: Linux counts a parent's resident size into a child's peak when the
child was forked from it); the peak is the maximum resident size it reports.
Needs GNU time: tools/bench-deps installs it.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1 << 20

ROWS = [
    # name, op, first operand (digits, seed), second operand (digits, seed) or exponent, decimals
    ("mul 10M x 10M digits", "mul", (10_000_000, 1), (10_000_000, 2), None),
    ("div 5M / 5M digits, 10M decimals", "div", (5_000_000, 3), (5_000_000, 4), 10_000_000),
    ("div 10M / 5M digits, 10M decimals", "div", (10_000_000, 1), (5_000_000, 4), 10_000_000),
    ("div 2M / 2M digits, 4M decimals", "div", (2_000_000, 5), (2_000_000, 6), 4_000_000),
    ("pow (100,000 digits)^100", "pow", (100_000, 7), "100", None),
]


def digits(n, seed):
    rng = random.Random(seed)
    text = "".join(rng.choice("0123456789") for _ in range(n))
    return "7" + text[1:]


def operand(spec, folder):
    if isinstance(spec, str):
        return spec, 0
    n, seed = spec
    path = os.path.join(folder, f"{n}-{seed}")
    if not os.path.exists(path):
        with open(path, "w") as f:
            f.write(digits(n, seed))
    return "@" + path, n


def run(command, output, folder):
    report = os.path.join(folder, "peak")
    start = time.monotonic()
    with open(output, "wb") as out:
        status = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, stdout=out,
                                stderr=subprocess.DEVNULL).returncode
    seconds = time.monotonic() - start
    with open(report) as f:
        peak = int(f.read().split()[-1]) * 1024
    return status, peak, seconds, os.path.getsize(output)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    tool = os.path.join(args.build, "tools", "vantorel-calc")
    if not os.path.exists(tool):
        sys.exit(f"{tool} is missing: build first (tools/build)")

    print("| command | texts in + out | peak | promise | within | time |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for name, op, first, second, decimals in ROWS:
            a, la = operand(first, folder)
            b, lb = operand(second, folder)
            command = [tool, op, a, b] + ([str(decimals)] if decimals else [])
            status, peak, seconds, out = run(command, os.path.join(folder, "out"), folder)
            texts = la + lb + out
            promise = 4 * texts + 64 * MIB
            within = "yes" if status == 0 and peak <= promise else "NO"
            print(f"| {name} | {(la + lb) / 1e6:.0f} + {out / 1e6:.0f} MB | {peak / MIB:.0f} MiB | "
                  f"{promise / MIB:.0f} MiB | {within} | {seconds:.2f} s |", flush=True)


if __name__ == "__main__":
    main()
