// The baseline of the start-up benchmark: a bare Qt Quick program with a window of the client's size
// and a few controls, started like the client (Basic style, a QApplication), nothing else.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/BareQml/bareqml/Main.qml")));
    return engine.rootObjects().isEmpty() ? 1 : QApplication::exec();
}
