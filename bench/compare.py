#!/usr/bin/env python3
"""Runs the engine's workloads through vantorel-calc beside GMP, FLINT's radix
integers, bc and Python, decimal text in and decimal text out, on the same
operand files in one run; checks that all answers agree and prints the times
and the ratios.

    python3 bench/compare.py [--build DIR] [--limit SECONDS] [--only TEXT] [--kernels FAMILY]
    python3 bench/compare.py --scaling [--limit SECONDS] [--picture FILE] [--kernels FAMILY]

A peer slower than --limit (default 60 s) on a workload is stopped and shown
as ">limit"; "-" is a peer not run. Each workload takes two lines of the
table: the times on the clock (wall), then the processor times of the peers'
processes (user and system), which another program busy on the machine
disturbs less; the ratios vantorel / GMP and vantorel / FLINT are given on
each. --scaling times products (n x n digits) and quotients (2n by n digits,
to n decimals) for n from 1,000 to 10,000,000, powers of ten and the points
halfway between them on a log scale, on the clock; a peer that passes the
limit at one size is not run at the larger ones. It prints the table and
draws it as one log-log picture (default bench/scaling.png, its data beside
it in .json; --draw makes the picture again from those). --kernels runs vantorel-calc with
that family of processor kernels (avx512, avx2 or generic: VANTOREL_KERNELS).
The GMP program runs twice on each workload: as it is, and with the heap
settings vantorel-calc gives itself (huge pages, the allocator's thresholds);
the ratio is against the faster of the two. FLINT's program (radix_text, in
../shared/peers beside this checkout; built there, with its README) runs when
it is there and runs on this machine: numbers in limbs of 19 decimal digits,
its products by FLINT's transform, a quotient written as vantorel-calc writes
it; its power is one product a pass, as the GMP program's. It runs twice too,
with glibc's huge pages (GLIBC_TUNABLES=glibc.malloc.hugetlb=1) and without,
and its column and ratio keep the faster. Needs gcc, GMP (libgmp-dev), bc
and, for the picture, matplotlib: tools/bench-deps installs them.
"""
import argparse
import json
import os
import random
import resource
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEERS = ["vantorel", "gmp", "flint", "bc", "python"]
# The runs behind a peer's column, where it runs more than once; the faster is kept.
RUNS = {"gmp": ("gmp", "gmp-heap"), "flint": ("flint", "flint-huge")}
# The GMP program with the heap vantorel-calc sets up for itself.
GMP_HEAP = "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=1073741824:glibc.malloc.trim_threshold=1073741824"
# FLINT's program, built outside this checkout; its first large product makes
# the transform's tables, which huge pages may make faster.
RADIX = os.path.normpath(os.path.join(ROOT, "..", "shared", "peers", "radix_text"))
FLINT_HUGE = "glibc.malloc.hugetlb=1"


def digits(n, seed):
    rng = random.Random(seed)
    # Random bytes, each taken modulo 10: a little uneven, fast for 20 million.
    table = bytes((ord("0") + k % 10) for k in range(256))
    text = rng.randbytes(n).translate(table).decode()
    return ("1" if text[0] == "0" else text[0]) + text[1:]


WORKLOADS = [
    # name, op, first operand, second operand or exponent, decimals
    ("add 10,000,000 + 10,000,000 digits", "add", (10_000_000, 1), (10_000_000, 2), None),
    ("mul 10,000 x 10,000 digits", "mul", (10_000, 11), (10_000, 12), None),
    ("mul 100,000 x 100,000 digits", "mul", (100_000, 3), (100_000, 4), None),
    ("mul 1,000,000 x 1,000,000 digits", "mul", (1_000_000, 5), (1_000_000, 6), None),
    ("mul 10,000,000 x 10,000,000 digits", "mul", (10_000_000, 14), (10_000_000, 15), None),
    ("div 1,000 digits / 7, 1,000,000 decimals", "div", (1_000, 7), "7", 1_000_000),
    ("div 200,000 / 100,000 digits, 100,000 decimals", "div", (200_000, 8), (100_000, 9), 100_000),
    ("pow 123456789^9999", "pow", "123456789", 9999, None),
    ("pow (100 digits)^9999", "pow", (100, 10), 9999, None),
    ("pow (10,000 digits)^300", "pow", (10_000, 13), 300, None),
]


def canonical(text):
    """The digits of a result without point or leading zeros, so that every
    peer's way of writing a quotient compares."""
    return text.replace("\\\n", "").strip().replace(".", "").lstrip("0")


OVER = (None, None, None, None)  # a run stopped at the limit


def run(command, limit, stdin=None, env=None, out=None):
    """One run: (seconds on the clock, processor seconds, answer, error output),
    the answer being the standard output or, given `out`, the file the program
    writes it to; OVER past the limit."""
    # The processor time of the child alone: this script waits for no other
    # process while it runs. Standard output goes to a file, as FLINT's
    # program writes its answer to one: through a pipe, a program writing
    # twenty million digits spends its time waiting on this script's reads.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with tempfile.TemporaryFile() as stdout:
        try:
            done = subprocess.run(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, timeout=limit,
                                  check=True, env=env)
        except subprocess.TimeoutExpired:
            return OVER
        seconds = time.perf_counter() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        processor = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
        stdout.seek(0)
        printed = stdout.read().decode()
    if out is None:
        answer = printed
    else:
        with open(out) as f:
            answer = f.read()
    return seconds, processor, answer, done.stderr.decode()


def faster(runs):
    """The least time on the clock and the least processor time of runs of
    the same work (each the least on its own), with the answer and error
    output of the run quickest on the clock; OVER when all passed the limit."""
    runs = [r for r in runs if r[0] is not None]
    if not runs:
        return OVER
    first = min(runs, key=lambda r: r[0])
    return (first[0], min(r[1] for r in runs)) + first[2:]


def best(command, limit, stdin_text=None, env=None, out=None):
    """One run, or the best of ten when the first is under 0.1 s (where a
    millisecond of noise weighs)."""
    runs = []
    while len(runs) < (1 if not runs or runs[0][0] >= 0.1 else 10):
        stdin = None
        if stdin_text is not None:
            stdin = tempfile.TemporaryFile()
            stdin.write(stdin_text.encode())
            stdin.seek(0)
        now = run(command, limit, stdin, env, out)
        if now[0] is None:
            return OVER
        runs.append(now)
    return faster(runs)


def column(results, name):
    """A peer's result on one workload, the faster of its runs; None when it
    was not run."""
    runs = [results[r] for r in RUNS.get(name, (name,)) if r in results]
    return faster(runs) if runs else None


class Bench:
    def __init__(self, build, limit, kernels=None):
        self.calc = os.path.join(build, "tools", "vantorel-calc")
        self.calc_env = dict(os.environ)
        if kernels:
            self.calc_env["VANTOREL_KERNELS"] = kernels
        self.gmp_heap_env = dict(os.environ, GLIBC_TUNABLES=GMP_HEAP)
        self.flint_huge_env = dict(os.environ, GLIBC_TUNABLES=FLINT_HUGE)
        self.peer = os.path.join(build, "bench", "gmp_peer")
        subprocess.run(["gcc", "-O2", "-o", self.peer, os.path.join(ROOT, "bench", "gmp_peer.c"), "-lgmp"],
                       check=True)
        self.work = tempfile.mkdtemp(prefix="vantorel-compare-")
        self.limit = limit
        os.environ["BC_LINE_LENGTH"] = "0"
        # Once each before timing: the programs and libraries into the page cache.
        one = self.operand("1", "warm")
        for command in ([self.calc, "mul", "2", "3"], [self.peer, "mul", one, one], ["bc", "-q"],
                        [sys.executable, "-c", "0"]):
            subprocess.run(command, input=b"1\n", capture_output=True)
        # FLINT's program is built for x86-64 with AVX2, against Debian's GMP
        # and MPFR: without one of them it does not start, and is left out.
        self.radix = RADIX if os.access(RADIX, os.X_OK) else None
        self.radix_out = os.path.join(self.work, "flint-answer")
        if self.radix and subprocess.run([self.radix, "mul", one, one, self.radix_out],
                                         capture_output=True).returncode != 0:
            print("FLINT's radix program does not run here: %s" % RADIX)
            self.radix = None
        elif not self.radix:
            print("no FLINT radix program: %s is not there" % RADIX)
        self.peers = [p for p in PEERS if p != "flint" or self.radix]

    def operand(self, spec, name):
        """A file holding `spec`: (digits, seed) for random digits, else its text."""
        if isinstance(spec, tuple):
            path = os.path.join(self.work, "%s-%s-%s" % (name, spec[0], spec[1]))
            if not os.path.exists(path):
                with open(path, "w") as f:
                    f.write(digits(*spec))
            return path
        path = os.path.join(self.work, "%s-%s" % (name, spec))
        with open(path, "w") as f:
            f.write(str(spec))
        return path

    def measure(self, op, first, second, decimals, skip=(), with_heap=False):
        """Each run's (seconds, processor seconds, answer, error output) on one
        workload, None times for the runs in `skip` or over the limit, none for
        a peer not run; and whether the answers agree. `with_heap` also runs
        the GMP program with our heap settings (as "gmp-heap")."""
        a = self.operand(first, "a")
        b = None if op == "pow" else self.operand(second, "b")
        a_text = open(a).read()
        b_text = open(b).read() if b else str(second)
        extra = [str(decimals)] if decimals else []
        # name -> command line, its standard input, the file it writes the answer to
        commands = {
            "vantorel": ([self.calc, op, "@" + a, "@" + b if b else str(second)] + extra, None, None),
            "gmp": ([self.peer, op, a, b if b else str(second)] + extra, None, None),
        }
        radix = {"add": [op, a, b], "mul": [op, a, b], "div": [op, a, b, str(decimals)],
                 "pow": ["pownaive", a, str(second)]}.get(op)
        if self.radix and radix:
            command = [self.radix] + radix + [self.radix_out]
            commands["flint"] = commands["flint-huge"] = (command, None, self.radix_out)
        if op == "pow":
            bc_program = "r=%s\nfor(i=1;i<%d;i++) r=r*%s\nr\n" % (a_text, second, a_text)
            py = "a=int(open(%r).read())\nr=a\nfor _ in range(%d): r*=a\nprint(r)" % (a, second - 1)
        elif op == "div":
            bc_program = "scale=%d\n%s/%s\n" % (decimals, a_text, b_text)
            py = "a=int(open(%r).read());b=int(open(%r).read())\nprint(a*10**%d//b)" % (a, b, decimals)
        else:
            sign = "+" if op == "add" else "*"
            bc_program = "%s%s%s\n" % (a_text, sign, b_text)
            py = "a=int(open(%r).read());b=int(open(%r).read())\nprint(a%sb)" % (a, b, sign)
        commands["bc"] = (["bc", "-q"], bc_program, None)
        py = "import sys\nsys.set_int_max_str_digits(0)\n" + py
        commands["python"] = ([sys.executable, "-c", py], None, None)

        envs = {"vantorel": self.calc_env, "gmp-heap": self.gmp_heap_env, "flint-huge": self.flint_huge_env}
        if with_heap:
            commands["gmp-heap"] = commands["gmp"]
        peers = [name for name in ("vantorel", "gmp", "gmp-heap", "flint", "flint-huge", "bc", "python")
                 if name in commands]
        # Interleaved: each peer's run in turn, three rounds, the best kept, so
        # that a slow stretch of the machine weighs on all alike; a peer that
        # passed the limit, or took over 2 s, is not run again.
        results = {name: OVER for name in peers}
        done = set(skip)
        for _ in range(3):
            for name in peers:
                if name in done:
                    continue
                command, stdin_text, out = commands[name]
                now = best(command, self.limit, stdin_text, envs.get(name), out)
                results[name] = faster([results[name], now])
                if now[0] is None or now[0] > 2:
                    done.add(name)
        answers = {name: canonical(r[2]) for name, r in results.items() if r[2] is not None}
        agree = len(set(answers.values())) <= 1  # none when all passed the limit
        if not agree:
            print("DISAGREE on %s %s: %s" % (op, first, {k: (len(v), v[:20]) for k, v in answers.items()}))
        return results, agree

    def show(self, seconds):
        if seconds is None:
            return ">%gs" % self.limit
        return "%.3f s" % seconds if seconds >= 0.1 else "%.1f ms" % (seconds * 1000)

    def cell(self, result, k=0):
        """A run's time on the clock (k 0) or of the processor (k 1); "-" for
        a run that did not take place."""
        return "-" if result is None else self.show(result[k])


def ratio(ours, theirs, k):
    return "%.2f" % (ours[k] / theirs[k]) if theirs and ours[k] and theirs[k] else "-"


def workloads(bench, only):
    rows = []
    for name, op, first, second, decimals in WORKLOADS:
        if only and only not in name:
            continue
        results, agree = bench.measure(op, first, second, decimals, with_heap=True)
        io = None
        if op == "add":
            a, b = bench.operand(first, "a"), bench.operand(second, "b")
            start = time.perf_counter()
            subprocess.run("cat %s %s > %s" % (a, b, os.path.join(bench.work, "io")), shell=True, check=True)
            io = time.perf_counter() - start
        gmp_alone = float(results["gmp"][3].strip()) if results["gmp"][3] else None
        rows.append((name, results, gmp_alone, agree, io))

    flint = bench.radix is not None
    head = ["workload (text in, text out)", "time", "vantorel", "GMP", "GMP, our heap", "GMP, operation alone"]
    head += ["FLINT radix"] * flint + ["bc", "Python", "vantorel / GMP"] + ["vantorel / FLINT"] * flint
    print()
    print("| %s |" % " | ".join(head + ["answers agree"]))
    print("|" + "---|" * (len(head) + 1))
    for name, results, gmp_alone, agree, io in rows:
        extra = " (reading and writing the texts once: %s)" % bench.show(io) if io else ""
        ours = results["vantorel"]
        # The clock's line, then the processor's.
        for k, what in ((0, "wall"), (1, "processor")):
            cells = [name + extra if k == 0 else "", what, bench.cell(ours, k), bench.cell(results["gmp"], k),
                     bench.cell(results["gmp-heap"], k), bench.show(gmp_alone) if k == 0 else ""]
            cells += [bench.cell(column(results, "flint"), k)] * flint
            cells += [bench.cell(results["bc"], k), bench.cell(results["python"], k),
                      ratio(ours, column(results, "gmp"), k)]
            cells += [ratio(ours, column(results, "flint"), k)] * flint
            cells += [("yes" if agree else "NO") if k == 0 else ""]
            print("| %s |" % " | ".join(cells))
    return all(row[3] for row in rows)


def scaling(bench, picture):
    sizes = [round(10 ** (k / 2)) for k in range(6, 15)]  # 1,000 ... 10,000,000
    table = {}  # (op, peer) -> [(n, seconds)]
    agree = True
    for op in ("mul", "div"):
        slow = set()
        for n in sizes:
            if op == "mul":
                results, ok = bench.measure("mul", (n, 21), (n, 22), None, slow)
            else:
                results, ok = bench.measure("div", (2 * n, 23), (n, 24), n, slow)
            agree = agree and ok
            for name in bench.peers:
                seconds = (column(results, name) or OVER)[0]
                if seconds is None:
                    slow.update(RUNS.get(name, (name,)))
                else:
                    table.setdefault((op, name), []).append((n, seconds))
            times = ("%s %s" % (p, bench.cell(column(results, p))) for p in bench.peers)
            print("%s n=%d: %s" % (op, n, ", ".join(times)), flush=True)

    labels = [{"vantorel": "vantorel", "gmp": "GMP", "flint": "FLINT radix", "bc": "bc", "python": "Python"}[p]
              for p in bench.peers]
    print()
    print("| n digits | mul: %s | div: %s |" % (" | ".join(labels), " | ".join(labels)))
    print("|" + "---|" * (2 * len(labels) + 1))
    for n in sizes:
        cells = []
        for op in ("mul", "div"):
            for name in bench.peers:
                seconds = dict(table.get((op, name), [])).get(n)
                cells.append(bench.show(seconds) if seconds is not None else "-")
        print("| %s | %s |" % ("{:,}".format(n), " | ".join(cells)))

    with open(os.path.splitext(picture)[0] + ".json", "w") as f:
        json.dump({"limit": bench.limit, "times": [[op, peer, points] for (op, peer), points in table.items()]}, f)
    return draw(table, bench.limit, picture) and agree


def draw(table, limit, picture):
    """The log-log picture of the scaling run; its data are kept beside it
    (.json), so that --draw makes it again without timing."""
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("no picture: matplotlib is missing (tools/bench-deps installs the distribution's python3-matplotlib;"
              " run this with /usr/bin/python3)")
        return True
    colours = {"vantorel": "tab:red", "gmp": "tab:blue", "flint": "tab:purple", "bc": "tab:green",
               "python": "tab:orange"}
    labels = {"vantorel": "Vantorel", "gmp": "GMP", "flint": "FLINT radix", "bc": "bc", "python": "Python"}
    figure, axes = plt.subplots(figsize=(8, 5.5), dpi=100)
    for op, style, what in (("mul", "-", "n x n digits"), ("div", "--", "2n / n digits, n decimals")):
        for name in PEERS:
            points = table.get((op, name))
            if points:
                axes.plot([p[0] for p in points], [p[1] for p in points], style, marker="o", markersize=3,
                          color=colours[name], label="%s, %s" % (labels[name], what))
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("n (decimal digits)")
    axes.set_ylabel("seconds, decimal text in and out (best of 3, of 10 under 0.1 s)")
    axes.set_title("Products and quotients, one run on 2 cores (limit %g s)" % limit)
    axes.grid(True, which="major", alpha=0.4)
    axes.legend(fontsize=8, loc="upper left")
    figure.tight_layout()
    figure.savefig(picture)
    print("picture: %s" % picture)
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--limit", type=float, default=60)
    parser.add_argument("--only", help="run the workloads whose name contains this")
    parser.add_argument("--scaling", action="store_true", help="time products and quotients across sizes")
    parser.add_argument("--picture", default=os.path.join(ROOT, "bench", "scaling.png"))
    parser.add_argument("--draw", action="store_true", help="draw the picture again from its .json")
    parser.add_argument("--kernels", choices=["avx512", "avx2", "generic"],
                        help="the family of processor kernels vantorel-calc runs with")
    args = parser.parse_args()
    if args.draw:
        with open(os.path.splitext(args.picture)[0] + ".json") as f:
            data = json.load(f)
        return 0 if draw({(op, peer): points for op, peer, points in data["times"]}, data["limit"], args.picture) else 1
    bench = Bench(args.build, args.limit, args.kernels)
    if args.kernels:
        print("vantorel-calc with the %s kernels" % args.kernels)
    agree = scaling(bench, args.picture) if args.scaling else workloads(bench, args.only)
    return 0 if agree else 1


if __name__ == "__main__":
    sys.exit(main())
