#!/usr/bin/env python3
"""Runs the engine's workloads through vantorel-calc beside GMP, bc and Python,
decimal text in and decimal text out, on the same operand files in one run;
checks that all answers agree and prints the times and the ratios.

    python3 bench/compare.py [--build DIR] [--limit SECONDS]

A peer slower than --limit (default 60 s) on a workload is stopped and shown
as ">limit". Needs gcc, GMP (libgmp-dev) and bc: tools/bench-deps installs them.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def digits(n, seed):
    rng = random.Random(seed)
    text = "".join(rng.choice("0123456789") for _ in range(n))
    return ("1" if text[0] == "0" else text[0]) + text[1:]


WORKLOADS = [
    # name, op, first operand, second operand or exponent, decimals
    ("add 10,000,000 + 10,000,000 digits", "add", (10_000_000, 1), (10_000_000, 2), None),
    ("mul 100,000 x 100,000 digits", "mul", (100_000, 3), (100_000, 4), None),
    ("mul 1,000,000 x 1,000,000 digits", "mul", (1_000_000, 5), (1_000_000, 6), None),
    ("div 1,000 digits / 7, 1,000,000 decimals", "div", (1_000, 7), "7", 1_000_000),
    ("div 200,000 / 100,000 digits, 100,000 decimals", "div", (200_000, 8), (100_000, 9), 100_000),
    ("pow 123456789^9999", "pow", "123456789", 9999, None),
    ("pow (100 digits)^9999", "pow", (100, 10), 9999, None),
]


def canonical(text):
    """The digits of a result without point or leading zeros, so that every
    peer's way of writing a quotient compares."""
    text = text.replace("\\\n", "").strip().replace(".", "").lstrip("0")
    return text


def run(command, limit, stdin=None):
    start = time.perf_counter()
    try:
        done = subprocess.run(command, stdin=stdin, capture_output=True, timeout=limit, check=True)
    except subprocess.TimeoutExpired:
        return None, None, None
    return time.perf_counter() - start, done.stdout.decode(), done.stderr.decode()


def best(command, limit, repeats, stdin_text=None):
    """The best of several runs (one when a run takes long)."""
    times = []
    out = err = None
    for _ in range(repeats):
        stdin = None
        if stdin_text is not None:
            stdin = tempfile.TemporaryFile()
            stdin.write(stdin_text.encode())
            stdin.seek(0)
        seconds, out, err = run(command, limit, stdin)
        if seconds is None:
            return None, None, None
        times.append(seconds)
        if seconds > 2:
            break
    return min(times), out, err


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--limit", type=float, default=60)
    parser.add_argument("--only", help="run the workloads whose name contains this")
    args = parser.parse_args()

    calc = os.path.join(args.build, "tools", "vantorel-calc")
    peer = os.path.join(args.build, "bench", "gmp_peer")
    subprocess.run(["gcc", "-O2", "-o", peer, os.path.join(ROOT, "bench", "gmp_peer.c"), "-lgmp"], check=True)
    work = tempfile.mkdtemp(prefix="vantorel-compare-")

    def operand(spec, name):
        if isinstance(spec, tuple):
            path = os.path.join(work, name)
            if not os.path.exists(path):
                with open(path, "w") as f:
                    f.write(digits(*spec))
            return path
        path = os.path.join(work, name + "-" + str(spec))
        with open(path, "w") as f:
            f.write(str(spec))
        return path

    rows = []
    for name, op, first, second, decimals in WORKLOADS:
        if args.only and args.only not in name:
            continue
        a = operand(first, "a-%s-%s" % first if isinstance(first, tuple) else "a")
        if op == "pow":
            b_arg = str(second)
            b = None
        else:
            b = operand(second, "b-%s-%s" % second if isinstance(second, tuple) else "b")
            b_arg = "@" + b
        a_text = open(a).read()
        b_text = open(b).read() if b else str(second)
        repeats = 3
        results = {}

        ours = [calc, op, "@" + a, b_arg] + ([str(decimals)] if decimals else [])
        results["vantorel"] = best(ours, args.limit, repeats)
        gmp = [peer, op, a, b if b else str(second)] + ([str(decimals)] if decimals else [])
        results["gmp"] = best(gmp, args.limit, repeats)
        if op == "pow":
            bc_program = "r=%s\nfor(i=1;i<%d;i++) r=r*%s\nr\n" % (a_text, second, a_text)
        elif op == "div":
            bc_program = "scale=%d\n%s/%s\n" % (decimals, a_text, b_text)
        else:
            bc_program = "%s%s%s\n" % (a_text, "+" if op == "add" else "*", b_text)
        os.environ["BC_LINE_LENGTH"] = "0"
        results["bc"] = best(["bc", "-q"], args.limit, repeats, bc_program)
        if op == "pow":
            py = "import sys\nsys.set_int_max_str_digits(0)\na=int(open(%r).read())\nr=a\nfor _ in range(%d): r*=a\nprint(r)" % (a, second - 1)
        elif op == "div":
            py = "import sys\nsys.set_int_max_str_digits(0)\na=int(open(%r).read());b=int(open(%r).read())\nprint(a*10**%d//b)" % (a, b, decimals)
        else:
            py = "import sys\nsys.set_int_max_str_digits(0)\na=int(open(%r).read());b=int(open(%r).read())\nprint(a%sb)" % (a, b, "+" if op == "add" else "*")
        results["python"] = best([sys.executable, "-c", py], args.limit, repeats)

        answers = {peer_name: canonical(r[1]) for peer_name, r in results.items() if r[1] is not None}
        agree = len(set(answers.values())) == 1
        if not agree:
            print("DISAGREE on %s: %s" % (name, {k: (len(v), v[:20]) for k, v in answers.items()}))
        io = None
        if op == "add":
            start = time.perf_counter()
            subprocess.run("cat %s %s > %s" % (a, b, os.path.join(work, "io")), shell=True, check=True)
            io = time.perf_counter() - start
        gmp_alone = float(results["gmp"][2].strip()) if results["gmp"][2] else None
        rows.append((name, results, gmp_alone, agree, io))

    def show(seconds):
        if seconds is None:
            return ">%gs" % args.limit
        return "%.3f s" % seconds if seconds >= 0.1 else "%.1f ms" % (seconds * 1000)

    print()
    print("| workload (text in, text out) | vantorel | GMP | GMP, operation alone | bc | Python | vantorel / GMP | answers agree |")
    print("|---|---|---|---|---|---|---|---|")
    for name, results, gmp_alone, agree, io in rows:
        ours = results["vantorel"][0]
        gmp = results["gmp"][0]
        ratio = "%.2f" % (ours / gmp) if ours and gmp else "-"
        extra = " (reading and writing the texts once: %s)" % show(io) if io else ""
        print("| %s%s | %s | %s | %s | %s | %s | %s | %s |" % (
            name, extra, show(ours), show(gmp), show(gmp_alone), show(results["bc"][0]),
            show(results["python"][0]), ratio, "yes" if agree else "NO"))
    return 0 if all(row[3] for row in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
