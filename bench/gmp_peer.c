/* The comparison peer: the same workloads with GMP, decimal text in and out.
 *
 *   gmp_peer add|mul A_FILE B_FILE          the sum or product
 *   gmp_peer div A_FILE B_FILE DECIMALS     floor(a * 10^d / b), d decimals
 *   gmp_peer pow A_FILE EXPONENT            a^e, one multiplication a pass
 *
 * Operands are whole numbers. Prints the result on standard output and the
 * time of the operation alone (without reading and writing text) on standard
 * error, in seconds. Used by bench/compare.py only. */
#include <gmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static char* slurp(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        perror(path);
        exit(2);
    }
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    char* text = malloc((size_t)size + 1);
    if (fread(text, 1, (size_t)size, file) != (size_t)size) {
        perror(path);
        exit(2);
    }
    text[size] = 0;
    while (size > 0 && (text[size - 1] == '\n' || text[size - 1] == '\r'))
        text[--size] = 0;
    fclose(file);
    return text;
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: gmp_peer OP A B [DECIMALS]\n");
        return 2;
    }
    mpz_t a, b, r;
    mpz_inits(a, b, r, NULL);
    char* text = slurp(argv[2]);
    mpz_set_str(a, text, 10);
    free(text);
    double start = 0, stop = 0;
    if (strcmp(argv[1], "pow") == 0) {
        long exponent = atol(argv[3]);
        mpz_set(r, a);
        start = now();
        for (long pass = 1; pass < exponent; ++pass)
            mpz_mul(r, r, a);
        stop = now();
    } else {
        text = slurp(argv[3]);
        mpz_set_str(b, text, 10);
        free(text);
        if (strcmp(argv[1], "add") == 0) {
            start = now();
            mpz_add(r, a, b);
            stop = now();
        } else if (strcmp(argv[1], "mul") == 0) {
            start = now();
            mpz_mul(r, a, b);
            stop = now();
        } else {
            unsigned long decimals = strtoul(argv[4], NULL, 10);
            start = now();
            mpz_ui_pow_ui(r, 10, decimals);
            mpz_mul(r, r, a);
            mpz_tdiv_q(r, r, b);
            stop = now();
        }
    }
    char* out = mpz_get_str(NULL, 10, r);
    fputs(out, stdout);
    fputc('\n', stdout);
    fprintf(stderr, "%.6f\n", stop - start);
    return 0;
}
