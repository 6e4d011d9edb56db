#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_binaryforms: binary forms of roster
entries, rosters, directory settings and score bands built item by item,
independently of the code under test. The first byte of each seed chooses
the form (0 entry, 1 roster, 2 directory settings, 3 score band).

Run from anywhere: python3 fuzz/make_binaryforms_corpus.py
"""
import struct

from seedbytes import encrypt, pstring, write_corpus


def entry(name, password, ident, email) -> bytes:
    return pstring(name) + pstring(encrypt(password)) + pstring(ident) + pstring(email)


def roster(name, entries, count=None) -> bytes:
    n = len(entries) if count is None else count
    return pstring(name) + struct.pack(">i", n) + b"".join(entry(*e) for e in entries)


def directory(address, port, scope, base, name_option, attribute, ssl, auth) -> bytes:
    return (pstring(address) + struct.pack(">Ib", port, scope) + pstring(base) + struct.pack(">b", name_option)
            + pstring(attribute) + bytes([1 if ssl else 0, 1 if auth else 0]))


def band(score, message: bytes, count=None) -> bytes:
    n = float(len(message)) if count is None else count
    return struct.pack(">dd", score, n) + message


def seeds():
    yield "entry", b"\x00" + entry(b"Ada", b"engine", b"S-1", b"ada@example.org")
    yield "entries", b"\x00" + entry("Zo\u00eb".encode(), "p\u00e4ss".encode(), b"", b"") + entry(b"", b"", b"", b"")
    yield "entry-cut", b"\x00" + entry(b"Ann", b"pw", b"7", b"a@example.org")[:-3]
    yield "roster", b"\x01" + roster(b"Period 1", [(b"A", b"a", b"", b""), (b"B", b"", b"2", b"b@x")])
    yield "roster-empty", b"\x01" + roster(b"Empty", [])
    yield "roster-short-count", b"\x01" + roster(b"Short", [(b"A", b"", b"", b"")], count=5)
    yield "roster-huge-count", b"\x01" + roster(b"Huge", [(b"A", b"", b"", b"")], count=0x7FFFFFFF)
    yield "roster-negative-count", b"\x01" + roster(b"Negative", [], count=-3)
    yield "directory-defaults", b"\x02" + directory(b"", 389, 2, b"", 0, b"uid", False, True)
    yield "directory", b"\x02" + directory(b"ldap.example", 636, 1, "ou=Sch\u00fcler".encode(), -56, b"cn", True,
                                           False)
    yield "band", b"\x03" + band(0.75, b"Well done") + band(85, "Tr\u00e8s bien".encode())
    yield "band-nan-count", b"\x03" + band(1, b"abc", count=float("nan"))
    yield "band-huge-count", b"\x03" + band(1, b"abcd", count=1e300)
    yield "band-negative-count", b"\x03" + band(1, b"abcd", count=-4.0)
    yield "band-fractional-count", b"\x03" + band(1, b"abcd", count=2.5)


def main():
    write_corpus("binaryforms", seeds())


if __name__ == "__main__":
    main()
