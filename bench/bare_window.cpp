// The start-up yardstick: the least a QScintilla program does before its window shows.
#include <Qsci/qsciscintilla.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QsciScintilla editor;
    editor.setWindowTitle(QStringLiteral("bare QScintilla window"));
    editor.resize(702, 551);
    editor.show();
    return app.exec();
}
