// A drag source for the drop tests, standing in for a file manager or a browser: a window titled
// "Drag source" that starts dragging when a mouse button is pressed in it, offering a copy, and
// prints how the drag ended ("copied" or "refused") on standard output. It drags the files named
// on its command line, or with --text TEXT the text alone, as a browser drags a selection.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

class DragSource : public QWidget {
public:
  DragSource(QList<QUrl> files, QString text) : Files(std::move(files)), Text(std::move(text)) {}

protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    if (Files.isEmpty()) {
      data->setText(Text);
      data->setHtml("<p>" + Text.toHtmlEscaped() + "</p>");
    } else {
      data->setUrls(Files);
    }
    drag->setMimeData(data);
    const Qt::DropAction done = drag->exec(Qt::CopyAction);
    std::puts(done == Qt::CopyAction ? "copied" : "refused");
    std::fflush(stdout);
  }

private:
  QList<QUrl> Files;
  QString Text;
};

} // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QList<QUrl> files;
  QString text;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc)
      text = QString::fromLocal8Bit(argv[++i]);
    else
      files << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
  }
  DragSource source(files, text);
  source.setWindowTitle("Drag source");
  source.setGeometry(500, 300, 200, 150);
  source.show();
  return application.exec();
}
