#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_packets: packet runs built item by item,
independently of the stream code. The first byte of each seed is the fuzz
target's flag byte (bit 0: strings enciphered, bit 1: a header string first).

Run from anywhere: python3 fuzz/make_packets_corpus.py
"""
import struct

from seedbytes import Packets, write_corpus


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
    yield "plain-quiz", b"\x00" + quiz(Packets()).data
    yield "enciphered-quiz", b"\x01" + quiz(Packets(enciphered=True)).data
    header = Packets(b"gladeOwl2ResultsFile")
    yield "header-and-packets", b"\x02" + header.data + Packets().string(0, b"Algebra").boolean(33, False).data
    whole = quiz(Packets()).data
    yield "truncated", b"\x00" + whole[: len(whole) - 7]
    absurd = Packets().string(0, b"Algebra")
    absurd.head(171, 3)
    absurd.pstring(b"q")
    absurd.pstring(b"")
    absurd.raw(struct.pack(">d", 1e300) + b"abcd")
    yield "absurd-count", b"\x00" + absurd.data
    nan = Packets()
    nan.head(63, 3)
    nan.pstring(b"")
    nan.pstring(b"")
    nan.raw(struct.pack(">d", float("nan")))
    yield "nan-count", b"\x00" + nan.data
    yield "short-string", b"\x00" + struct.pack(">ib", 0, 2) + b"\x09abc"
    yield "empty", b"\x00"


def main():
    write_corpus("packets", seeds())


if __name__ == "__main__":
    main()
