/*
 * Defines the quiz log category; by default only warnings and above appear.
 */
#include "testwindow/QuizLog.h"

Q_LOGGING_CATEGORY(lcQuiz, "gladeowl.quiz", QtWarningMsg)
