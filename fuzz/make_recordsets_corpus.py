#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_recordsets: record sets of a quiz update
as text (sets separated by 0x1E, rows by line feeds, cells by tabs, the first
row naming the columns, "@n" choosing the current row, "-" for a missing set).

Run from anywhere: python3 fuzz/make_recordsets_corpus.py
"""
from seedbytes import write_corpus

QUIZ = "name\tauthor\tdo_deduct_wrong\ttime_limit\nRenamed\tZo\u00eb\t1\t90"
WORDS = "word\nratio\npi\nratio"
QUESTIONS = ("server_id\tquestion_type\tquestion\tpoint_value\tmc_correct_answer\tstyled_question\n"
             "1\t1\tFirst?\t2\t2\t\n3\t6\tNew\t1\t0\t\n0\t1\tno identifier\t1\t1\t")
CHOICES = "question_id\tidx\tchoice_text\tstyled_choice_text\n1\t2\tB\t\n1\t1\tA\t\n3\t26\tZ\t"
MATCHES = "question_id\tidx\tmatch1_text\tmatch2_text\n3\t0\tcat\tmeow"
MORE = "question_id\tadditional_answer\n1\tseven\n1\tseven"
CORRECT = "question_id\tcorrect_index\n3\t2\n3\t2"
SURVEY = "question_id\tidx\tchoice_text\n3\t2\tNo\n3\t0\tYes"
STUDENTS = ("server_id\tname\ttimetaken\tgradernotes\tstatus\n"
            "1\tAnn\t2024-03-05 12:30:00\t\t\n2\tBob\t\t\t-1")
ANSWERS = ("student_id\tquestion_id\tmc_answer_given\tselect_answer_given\tmatch1\tmatch2\ttg_points\n"
           "1\t1\t1\t\t\t\t\n1\t2\t\t2\t\t\t\n2\t3\t\t5\t0\t1\t2.5")
OVERRIDES = "student_id\tquestion_id\tforce_correct\n1\t1\t2\n2\t3\t175"


def joined(sets):
    return "\x1e".join(sets).encode("utf-8")


def seeds():
    full = [QUIZ, WORDS, QUESTIONS, CHOICES, MATCHES, MORE, CORRECT, SURVEY, STUDENTS, ANSWERS, OVERRIDES]
    yield "full", joined(full)
    yield "short", joined([QUIZ, QUESTIONS, STUDENTS, ANSWERS, OVERRIDES])
    yield "choice-out-of-range", joined(full[:3] + [CHOICES + "\n1\t27\tbeyond\t"] + full[4:])
    yield "survey-out-of-range", joined(full[:7] + [SURVEY + "\n3\t1001\tfar"] + full[8:])
    yield "ragged-row", joined(full[:9] + [ANSWERS + "\n1"] + full[10:])
    yield "row-before-first", joined(["name\n@-1\nX"] + full[1:])
    yield "words-from-row", joined([QUIZ, WORDS + "\n@2"] + full[2:])
    yield "student-set-missing", joined(full[:8] + ["-"] + full[9:])
    yield "question-set-missing", joined(full[:2] + ["-"] + full[3:])
    yield "six-sets", joined(full[:6])
    yield "empty-quiz-row", joined(["name"] + full[1:])
    styled_questions = ("server_id\tquestion_type\tquestion\tstyled_question\n"
                        "1\t1\tBold?\t<b>Bold</b>?<BR>&lt;next&gt;\n3\t6\tNew\t<span style=\"color:#ff0000\">red</span>")
    styled_choices = "question_id\tidx\tchoice_text\tstyled_choice_text\n1\t2\tB\t<i>B</i>\n1\t1\tA\t<font size=7>A"
    styled_students = "server_id\tname\tgradernotes\n1\tAnn\t<p>Good <u>work</u></p>"
    yield "styled", joined([QUIZ, WORDS, styled_questions, styled_choices] + full[4:8]
                           + [styled_students, ANSWERS, OVERRIDES])


def main():
    write_corpus("recordsets", seeds())


if __name__ == "__main__":
    main()
