#pragma once

#include <QLoggingCategory>

// The milestones of a quiz (the page running, the end of the session), for
// whoever watches the reader's standard error: off unless the rules ask for
// it, e.g. QT_LOGGING_RULES="gladeowl.quiz.info=true". Never a name, an
// answer or a password.
Q_DECLARE_LOGGING_CATEGORY(lcQuiz)
