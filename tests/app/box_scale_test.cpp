// Both boxes, frame and scroll bars included, paint every device pixel of their area at the
// display scale this test runs at (QT_SCALE_FACTOR; CTest runs it at 1, 1.25, 1.5 and 2). At a
// fractional scale a one-pixel frame and the children laid out inside it fall on half device
// pixels; whatever the box leaves unpainted shows what lies beneath: here the window's
// background, set to a colour nothing else uses.
#include <QScrollBar>
#include <QtMath>
#include <memory>

#include "Unit1.h"
#include "app_test.h"

namespace {

const QColor kBeneath(255, 0, 255);

// The device pixels wholly inside `r` (logical), at `dpr`.
QRect DevicePixelsInside(const QRect& r, qreal dpr) {
  const int left = qCeil(r.left() * dpr), top = qCeil(r.top() * dpr);
  const int right = qFloor((r.left() + r.width()) * dpr), bottom = qFloor((r.top() + r.height()) * dpr);
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Pixels of `area` in `image` that show the colour beneath, as "x,y" for the failure message.
QStringList Unpainted(const QImage& image, const QRect& area) {
  QStringList found;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == kBeneath) found << QString("%1,%2").arg(x).arg(y);
  return found;
}

}  // namespace

class BoxScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void boxesPaintTheirWholeArea() {
    TForm2 form;
    // The boxes keep the usual colours; only the window beneath them changes.
    QPalette usual = form.palette();
    usual.setColor(QPalette::Window, usual.color(QPalette::Window));  // their own, not inherited
    for (TMemo* box : {form.Memo1, form.Memo2}) box->setPalette(usual);
    QPalette beneath = form.palette();
    beneath.setColor(QPalette::Window, kBeneath);
    form.setPalette(beneath);
    std::string text;
    for (int i = 0; i < 400; ++i) text += "kelime" + std::to_string(i) + "\n";
    SetBoxText(form.Memo1, text);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.Button1, Qt::LeftButton);  // the output box scrolled to its end
    QVERIFY(form.Memo2->verticalScrollBar()->maximum() > 0);

    const QImage image = form.grab().toImage();
    const qreal dpr = image.devicePixelRatio();
    QCOMPARE(dpr, qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                      ? qgetenv("QT_SCALE_FACTOR").toDouble()
                      : 1.0);
    for (TMemo* box : {form.Memo1, form.Memo2}) {
      QScrollBar* bar = box->verticalScrollBar();
      const QRect barArea(bar->mapTo(&form, QPoint(0, 0)), bar->size());
      const QStringList inBar = Unpainted(image, DevicePixelsInside(barArea, dpr));
      QVERIFY2(inBar.isEmpty(), qPrintable(box->objectName() + " scroll bar: " +
                                           inBar.mid(0, 10).join(' ')));
      const QStringList inBox = Unpainted(image, DevicePixelsInside(box->geometry(), dpr));
      QVERIFY2(inBox.isEmpty(), qPrintable(box->objectName() + QString(": %1 pixels, ").arg(inBox.size()) +
                                           inBox.mid(0, 10).join(' ')));
    }
  }
};

APP_TEST_MAIN(BoxScaleTest)
#include "box_scale_test.moc"
