#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_quizfile: the quiz and results files of the
file tests, built item by item independently of the reader's code, and the
example quiz files of examples/. The first byte of each seed is the fuzz
target's mode byte (0 open, 1 merge as a file, 2 merge from a stream,
3 a header-less run of packets).

Run from anywhere: python3 fuzz/make_quizfile_corpus.py
"""
import os
import struct

from seedbytes import HERE, Packets as File, write_corpus

EXAMPLES = os.path.join(os.path.dirname(HERE), "examples")

QUIZ = b"gladeOwl2FileFormat"
RESULTS = b"gladeOwl2ResultsFile"
ENCIPHERED_QUIZ = b"gladeOwl2EncryptedFileFormat"
ENCIPHERED_RESULTS = b"gladeOwl2EncryptedResultsFile"


def minimal(f):
    return (f.string(0, b"Algebra").string(100, b"Is 2 + 2 = 4?").record(171, c=b"Is 2 + 2 = 4?")
            .byte(107, 4).byte(161, 1).byte(170, 1).string(173, b"1000"))


def quiz_part(f, author=b"Zo\xc3\xab Brown"):
    f.string(0, b"Algebra").string(1, author).byte(2, 20)
    for text, kind in ((b"Is 2 + 2 = 4?", 1), (b"Is 7 prime?", 4)):
        f.string(100, text).record(171, c=text).byte(107, kind)
        if kind == 1:
            f.string(108, b"A").string(109, b"B").byte(159, 1)
        else:
            f.byte(161, 1)
        f.byte(170, 1).string(173, b"1000")
    return f


def student(f, name, answers):
    f.string(200, name).byte(227, 0).record(228, c=b"0")
    f.byte(210, 0).record(211, b"0").byte(201, answers[0])
    f.byte(210, 0).record(211, b"150").byte(204, answers[1])
    return f


def results(author=b"Zo\xc3\xab Brown", enciphered=False):
    f = File(ENCIPHERED_RESULTS if enciphered else RESULTS, enciphered)
    quiz_part(f, author)
    f.byte(50, 0).byte(51, 0).byte(52, 0).boolean(33, False)
    student(f, b"Ann", (2, 1))
    return student(f, b"Bob", (1, 2))


def every_packet(enciphered=False):
    f = File(ENCIPHERED_RESULTS if enciphered else RESULTS, enciphered)
    f.string(0, b"Algebra").string(1, b"Author").string(20, b"pw").byte(2, 90).byte(3, 0)
    f.string(4, b"About").record(21, b"About", c=b"About the quiz").byte(58, 2)
    for code in range(5, 15):
        f.boolean(code, code % 2 == 0)
    f.string(15, b"word").boolean(22, True).string(23, b"250").byte(24, 1).boolean(25, False).string(43, b"260")
    f.record(60, b"logo", b"logo.png", bytes(range(256))).record(61, b"site", c=b"https://example.org/")
    f.record(62, b"song", b"s.wav", b"RIFF").record(63, b"notes", b"n.txt", b"plain", b"<StyledQuestion/>")
    f.boolean(54, True).byte(55, 1).record(56, c=b"85000").record(57, c=b"Well done")
    for n, kind in enumerate(range(1, 9), start=1):
        f.string(100, b"Question %d" % n).record(171, c=b"Question %d" % n).byte(107, kind)
        f.record(176, c=b"<StyledQuestion><SectionText><Text>Q</Text></SectionText></StyledQuestion>")
        if kind in (1, 6):
            f.string(108, b"A").string(109, b"B").record(300, c=b"B, the long form").record(327, c=b"<x/>")
            f.byte(159, 2) if kind == 1 else f.record(178, c=b"2,1")
        elif kind == 2:
            f.string(160, b"seven").string(160, b"7").byte(179, 101)
        elif kind == 3:
            f.boolean(177, True)
        elif kind == 4:
            f.byte(161, 2)
        elif kind == 5:
            f.record(174, c=b"cat", d=b"meow").record(174, c=b"dog", d=b"woof")
        elif kind == 7:
            f.record(181, c=b"2.5").byte(182, 1).record(183, c=b"0.1").boolean(184, True).byte(185, 2)
            f.boolean(186, True).record(187, c=b"50").byte(188, 1).record(189, c=b"1e-3")
            f.boolean(190, False).byte(191, 1)
        else:
            f.record(192, c=b"Agree~`~Disagree")
        f.string(162, b"Because").record(172, c=b"Because").byte(170, 3).string(173, b"2500").record(180, c=b"7")
        f.record(163, b"pic", b"p.png", bytes(range(256))).record(164, b"l", c=b"http://x/")
        f.record(165, b"m", b"m.mov", b"data").record(166, b"t", c=b"text").record(167, b"s", c=b"t", d=b"<y/>")
    f.byte(50, 6).byte(51, 4).record(70, b"ldap").record(71, b"389").record(72, b"dc=x").boolean(73, True)
    f.byte(74, 2).byte(75, 0).record(76, b"uid").boolean(77, True).byte(52, 1).string(53, b"t@x")
    f.record(36, c=b"Class").record(37, c=b"Ann").record(38, c=b"S1").record(39, c=b"a@x").record(40, c=b"pw")
    f.record(26, c=b"12").byte(27, 1).record(28, c=b"5").byte(29, 1).boolean(30, True).byte(31, 2)
    f.string(32, b"3600").byte(34, 3).record(35, c=b"-2").boolean(33, True).record(41, c=b"77")
    f.string(42, b"10.0.0.1").string(44, b"1,2").string(45, b"3,4")
    f.string(200, b"Ann").string(220, b"pw").string(221, b"S1").string(222, b"a@x").record(229, c=b"uid=ann")
    f.record(223, c=b"3792672000").record(224, c=b"<StyledQuestion/>").record(225, c=b"9").record(226, c=b"b")
    f.byte(227, -1).record(228, c=b"300")
    answers = [(201, "byte", 2), (202, "string", b"seven"), (203, "essay", None), (204, "byte", 2),
               (205, "match", b"0,1;1,0"), (206, "list", b"2,1"), (207, "long", b"2.45"), (208, "byte", 1)]
    for code, how, value in answers:
        f.byte(210, 1).record(211, b"150")
        if how == "byte":
            f.byte(code, value)
        elif how == "string":
            f.string(code, value)
        elif how == "essay":
            f.record(213, c=b"note").record(203, b"", b"", b"0.5", b"My essay")
        elif how == "match":
            f.record(code, b"", value)
        else:
            f.record(code, c=value)
    return f


def seeds():
    yield "minimal-quiz", 0, minimal(File(QUIZ)).data
    yield "minimal-quiz-enciphered", 0, minimal(File(ENCIPHERED_QUIZ, True)).data
    yield "results-two-students", 0, results().data
    yield "results-enciphered", 0, results(enciphered=True).data
    yield "merge-same-quiz", 1, results().data
    yield "merge-other-author", 1, results(author=b"Someone else").data
    yield "lab-merge-other-author", 2, results(author=b"Someone else").data
    yield "every-packet", 0, every_packet().data
    yield "every-packet-enciphered", 0, every_packet(True).data
    yield "merge-every-packet", 1, every_packet().data
    whole = results().data
    yield "truncated", 0, whole[: len(whole) - 7]
    absurd = minimal(File(RESULTS))
    absurd.head(172, 3)
    absurd.pstring(b"")
    absurd.pstring(b"")
    absurd.raw(struct.pack(">d", 1e300) + b"abcd")
    yield "absurd-count", 0, absurd.data
    nan = File(QUIZ).string(0, b"Algebra")
    nan.head(63, 3)
    nan.pstring(b"")
    nan.pstring(b"")
    nan.raw(struct.pack(">d", float("nan")))
    yield "nan-count", 0, nan.data
    gapped = File(QUIZ).string(100, b"Pick").byte(107, 1).string(108, b"one").string(111, b"four").byte(159, 4)
    yield "gapped-choices", 0, gapped.data
    yield "header-only", 0, File(RESULTS).data
    yield "empty-file", 1, b""
    yield "unknown-header", 0, minimal(File(b"gladeOwl3FileFormat")).data
    yield "buffer-student-run", 3, student(File(), b"Ann", (1, 2)).data
    for name in sorted(os.listdir(EXAMPLES)):
        if name.endswith(".qiz"):
            with open(os.path.join(EXAMPLES, name), "rb") as f:
                data = f.read()
            yield "example-" + name[:-4], 0, data
            yield "example-append-" + name[:-4], 1, data


def main():
    write_corpus("quizfile", ((name, bytes([mode]) + data) for name, mode, data in seeds()))


if __name__ == "__main__":
    main()
