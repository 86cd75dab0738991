#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

enum class ProblemLevel { Error, Warning };

// One diagnostic of the page check.
struct PageProblem
{
    int line = 1;   // from 1
    int column = 1; // characters from the line's start, from 1, a tab and a stray mark one each
    qsizetype position = 0; // byte offset of that place in the text checked
    ProblemLevel level = ProblemLevel::Warning;
    QByteArray key;        // tidy's message key
    QStringList arguments; // tidy's arguments to its message: element, attribute, value
    QString message;
};

struct PageCheckResult
{
    std::vector<PageProblem> problems;
    // False when tidy reported more than the check keeps (a page of 100,000 unclosed <b>s
    // gives 300,000 diagnostics): the problems are then those of the page's first part.
    bool complete = true;
};

// Checks the editor's UTF-8 text with tidy: no configuration file is read and nothing is
// written anywhere. The problems come in document order, each once, with Chinese messages.
PageCheckResult checkPage(QByteArrayView utf8);
