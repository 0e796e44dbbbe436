#!/usr/bin/python3
"""JSON texts and Python's reading of them, for the JSON reader's tests.

  json_cases.py checker      the published checker's cases from Python's test
                             suite: lines "<name>\t<hex of the text>"
  json_cases.py gen N SEED   N random texts, valid and broken: "<hex>" lines
  json_cases.py check FILE   FILE holds "<hex text>\t<hex of our reading as
                             JSON, or ->" lines; prints every line where the
                             reader and json.loads disagree, exit 1 if any

Known differences, not counted: a document that is no object or array, NaN
and Infinity, nesting beyond the reader's depth and lone surrogates (which a
zero-terminated UTF-8 text cannot carry)."""
import json
import random
import sys


def checker_cases():
    from test.test_json import test_fail, test_pass1, test_pass2, test_pass3
    for name, mod in (("pass1", test_pass1), ("pass2", test_pass2), ("pass3", test_pass3)):
        print(f"{name}\t{mod.JSON.encode().hex()}")
    for i, doc in enumerate(test_fail.JSONDOCS):
        print(f"fail{i + 1}\t{doc.encode().hex()}")


def random_string(rnd):
    parts = []
    for _ in range(rnd.randint(0, 8)):
        k = rnd.random()
        if k < 0.5:
            parts.append(rnd.choice("abcxyz ABC019_-+.:,{}[]'/"))
        elif k < 0.65:
            parts.append(rnd.choice(['\\"', "\\\\", "\\/", "\\b", "\\f", "\\n", "\\r", "\\t"]))
        elif k < 0.8:
            code = rnd.choice([rnd.randint(1, 0xD7FF), rnd.randint(0xE000, 0xFFFF)])
            parts.append("\\u%04x" % code if rnd.random() < 0.5 else "\\u%04X" % code)
        elif k < 0.9:
            code = rnd.randint(0x10000, 0x10FFFF) - 0x10000
            parts.append("\\u%04x\\u%04x" % (0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)))
        else:
            parts.append(rnd.choice(["é", "ß", "€", "水", "😀"]))
    return '"' + "".join(parts) + '"'


def random_number(rnd):
    sign = "-" if rnd.random() < 0.3 else ""
    whole = "0" if rnd.random() < 0.2 else str(rnd.randint(1, 10 ** rnd.randint(1, 17)))
    frac = "." + str(rnd.randint(0, 10 ** rnd.randint(1, 12))) if rnd.random() < 0.4 else ""
    exp = ""
    if rnd.random() < 0.25:
        exp = rnd.choice("eE") + rnd.choice(["", "+", "-"]) + str(rnd.randint(0, 40))
    return sign + whole + frac + exp


def ws(rnd):
    return rnd.choice(["", "", "", " ", "\n", "\t", "\r\n  "])


def random_value(rnd, depth):
    k = rnd.random()
    if depth < 6 and k < 0.25:
        return random_container(rnd, depth + 1)
    if k < 0.5:
        return random_string(rnd)
    if k < 0.8:
        return random_number(rnd)
    return rnd.choice(["true", "false", "null"])


def random_container(rnd, depth):
    n = rnd.randint(0, 6)
    if rnd.random() < 0.5:
        items = [ws(rnd) + random_string(rnd) + ws(rnd) + ":" + ws(rnd) + random_value(rnd, depth) + ws(rnd)
                 for _ in range(n)]
        return "{" + ",".join(items) + ws(rnd) + "}"
    items = [ws(rnd) + random_value(rnd, depth) + ws(rnd) for _ in range(n)]
    return "[" + ",".join(items) + ws(rnd) + "]"


def mutate(rnd, text):
    i = rnd.randint(0, len(text))
    k = rnd.random()
    if k < 0.4 and text:
        return text[:i] + text[i + 1:]
    if k < 0.8:
        return text[:i] + rnd.choice('{}[]:,"\\ -.0e1tfnx') + text[i:]
    return text[:i]


def gen(count, seed):
    rnd = random.Random(seed)
    for _ in range(count):
        text = ws(rnd) + random_container(rnd, 0) + ws(rnd)
        if rnd.random() < 0.35:
            text = mutate(rnd, text)
        print(text.encode().hex())


def known_difference(text, value):
    def walk(v, depth):
        if depth > 150:
            return True
        if isinstance(v, str):
            return any(0xD800 <= ord(c) <= 0xDFFF for c in v)
        if isinstance(v, dict):
            return any(walk(k, depth) or walk(x, depth + 1) for k, x in v.items())
        if isinstance(v, list):
            return any(walk(x, depth + 1) for x in v)
        return False
    return not isinstance(value, (dict, list)) or walk(value, 0)


def check(path):
    bad = 0
    total = 0
    def no_constant(name):
        raise ValueError(name)
    with open(path) as f:
        for line in f:
            text_hex, ours_hex = line.rstrip("\n").split("\t")
            text = bytes.fromhex(text_hex).decode()
            try:
                theirs = json.loads(text, parse_constant=no_constant)
            except (ValueError, RecursionError):
                theirs = None
            else:
                if known_difference(text, theirs):
                    continue
            total += 1
            ours = None if ours_hex == "-" else json.loads(bytes.fromhex(ours_hex).decode())
            if (ours is None) != (theirs is None) or ours != theirs:
                bad += 1
                print(f"differs: {text!r}: json.loads {theirs!r}, reader {ours!r}")
    print(f"{total} texts compared, {bad} differ")
    return 1 if bad else 0


if __name__ == "__main__":
    if sys.argv[1] == "checker":
        checker_cases()
    elif sys.argv[1] == "gen":
        gen(int(sys.argv[2]), int(sys.argv[3]))
    else:
        sys.exit(check(sys.argv[2]))
