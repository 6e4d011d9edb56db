#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_packets: packet runs built item by item,
independently of the stream code. The first byte of each seed is the fuzz
target's flag byte (bit 0: strings enciphered, bit 1: a header string first).

Run from anywhere: python3 fuzz/make_packets_corpus.py
"""
import base64
import hashlib
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "packets")
# The cipher key text the reader uses when no setting changes it.
KEY_TEXT = "PiG0aD5zmjIN0aVJjhl9TE52TKV7kbAhtMPLSjh7YiIdaA9qGGjtZJx59OqQZls7"


def encrypt(plain: bytes) -> bytes:
    if not plain:
        return b""
    b64 = base64.b64encode(plain)
    b64 = b"\n".join(b64[i:i + 76] for i in range(0, len(b64), 76))
    digest = hashlib.md5(base64.b64decode(KEY_TEXT)).hexdigest().encode()
    return bytes(c ^ digest[i % 32] for i, c in enumerate(b64)).hex().upper().encode()


class Run:
    def __init__(self, enciphered=False):
        self.enciphered = enciphered
        self.data = bytearray()

    def s(self, text: bytes, code: int) -> bytes:
        return encrypt(text) if self.enciphered and not 163 <= code <= 167 else text

    def pstring(self, b: bytes):
        self.data += bytes([len(b)]) + b

    def super_pstring(self, b: bytes):
        self.data += struct.pack(">d", float(len(b))) + b

    def head(self, code, kind):
        self.data += struct.pack(">ib", code, kind)

    def boolean(self, code, v):
        self.head(code, 0)
        self.data += bytes([1 if v else 0])
        return self

    def byte(self, code, v):
        self.head(code, 1)
        self.data += struct.pack(">b", v)
        return self

    def string(self, code, text):
        self.head(code, 2)
        self.pstring(self.s(text, code))
        return self

    def record(self, code, a, b, c, d):
        self.head(code, 3)
        self.pstring(self.s(a, code))
        self.pstring(self.s(b, code))
        self.super_pstring(self.s(c, code))
        self.super_pstring(self.s(d, code))
        self.data += bytes(8 * 18)
        return self

    def other(self, code, kind):
        self.head(code, kind)
        return self


def quiz(run):
    return (run.string(0, b"Algebra").string(1, "Zo\u00eb".encode()).string(20, b"secret")
            .byte(2, 90).byte(3, -3).string(4, b"About").record(21, b"About", b"", b"About the quiz", b"")
            .boolean(5, True).boolean(6, False).string(43, b"260")
            .record(60, b"logo", b"logo.png", bytes(range(256)), b"")
            .record(63, b"notes", b"n.txt", b"plain", b"<StyledQuestion/>")
            .string(100, b"What is 2 + 2?").record(171, b"What", b"", b"What is 2 + 2?", b"")
            .byte(107, 1).string(108, b"4").record(300, b"", b"", b"four", b"")
            .record(163, b"pic", b"p.png", bytes(range(256)), b"")
            .record(167, b"t", b"t.txt", b"text", b"<StyledQuestion/>")
            .string(200, b"Student").string(201, b"1").other(500, 9))


def seeds():
    yield "plain-quiz", b"\x00" + quiz(Run()).data
    yield "enciphered-quiz", b"\x01" + quiz(Run(True)).data
    header = Run()
    header.pstring(b"gladeOwl2ResultsFile")
    yield "header-and-packets", b"\x02" + header.data + Run().string(0, b"Algebra").boolean(33, False).data
    whole = quiz(Run()).data
    yield "truncated", b"\x00" + whole[: len(whole) - 7]
    absurd = Run().string(0, b"Algebra")
    absurd.head(171, 3)
    absurd.pstring(b"q")
    absurd.pstring(b"")
    absurd.data += struct.pack(">d", 1e300) + b"abcd"
    yield "absurd-count", b"\x00" + absurd.data
    nan = Run()
    nan.head(63, 3)
    nan.pstring(b"")
    nan.pstring(b"")
    nan.data += struct.pack(">d", float("nan"))
    yield "nan-count", b"\x00" + nan.data
    yield "short-string", b"\x00" + struct.pack(">ib", 0, 2) + b"\x09abc"
    yield "empty", b"\x00"


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
