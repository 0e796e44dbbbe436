#!/usr/bin/python3
"""Ten RSA-style key pairs in the form the peer authentication takes: for
each a line "e n d" with a 17-bit public exponent and a modulus of 25 to 29
bits, made from two random primes; d = e^-1 modulo (p-1)(q-1).
Usage: make_test_keys.py SEED"""
import math
import random
import sys


def is_prime(n):
    return n > 1 and all(n % f for f in range(2, math.isqrt(n) + 1))


def prime(rnd, bits):
    while True:
        p = rnd.randrange(1 << (bits - 1), 1 << bits) | 1
        if is_prime(p):
            return p


rnd = random.Random(int(sys.argv[1]))
for k in range(10):
    while True:
        p, q = prime(rnd, 13 + k % 2), prime(rnd, 13 + k // 5)
        n = p * q
        e = 65537
        phi = (p - 1) * (q - 1)
        if p != q and (1 << 24) <= n < (1 << 29) and math.gcd(e, phi) == 1:
            break
    print(e, n, pow(e, -1, phi))
