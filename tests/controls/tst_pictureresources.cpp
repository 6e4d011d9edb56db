/*
 * Checks that each named picture accessor returns a loaded image of its expected size, and that
 * the numbered lookup PictureResources::Picture returns that same image. Accessor, a pointer to a
 * function returning QImage, is registered as a metatype so that it can be a data column beside
 * the number and the size. Repeated calls must share image data, which QImage::cacheKey makes
 * visible. Numbers with no picture must give a null image.
 */
#include "controls/PictureResources.h"

#include <QTest>

using Accessor = QImage (*)();
// Needed before QTest::addColumn can take the function-pointer type.
Q_DECLARE_METATYPE(Accessor)

class tst_PictureResources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPictureLoads_data();
    void everyPictureLoads();
    void missingNumbersGiveNothing_data();
    void missingNumbersGiveNothing();
};

void tst_PictureResources::everyPictureLoads_data()
{
    QTest::addColumn<Accessor>("accessor");
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("size");

    // The sizes the icon canvas, the test window's shadow frame, the
    // question badge and the review marks draw them at.
    QTest::newRow("MacIconPicture") << Accessor(&MacIconPicture) << 173 << QSize(128, 128);
    QTest::newRow("MacMask") << Accessor(&MacMask) << 174 << QSize(128, 128);
    QTest::newRow("ShadowBottom") << Accessor(&ShadowBottom) << 185 << QSize(8, 13);
    QTest::newRow("ShadowBottomLeft") << Accessor(&ShadowBottomLeft) << 186 << QSize(18, 17);
    QTest::newRow("ShadowLeft") << Accessor(&ShadowLeft) << 187 << QSize(10, 8);
    QTest::newRow("ShadowBottomRight") << Accessor(&ShadowBottomRight) << 188 << QSize(21, 17);
    QTest::newRow("ShadowRight") << Accessor(&ShadowRight) << 189 << QSize(10, 8);
    QTest::newRow("ShadowTop") << Accessor(&ShadowTop) << 190 << QSize(8, 10);
    QTest::newRow("ShadowTopLeft") << Accessor(&ShadowTopLeft) << 191 << QSize(18, 14);
    QTest::newRow("ShadowTopRight") << Accessor(&ShadowTopRight) << 192 << QSize(21, 14);
    QTest::newRow("basecirclewide") << Accessor(&basecirclewide) << 193 << QSize(32, 24);
    QTest::newRow("checkboxcorrect") << Accessor(&checkboxcorrect) << 194 << QSize(16, 16);
    QTest::newRow("checkboxincorrect1") << Accessor(&checkboxincorrect1) << 195 << QSize(16, 16);
    QTest::newRow("checkboxincorrect2") << Accessor(&checkboxincorrect2) << 196 << QSize(16, 16);
    QTest::newRow("checkboxnormal") << Accessor(&checkboxnormal) << 197 << QSize(16, 16);
    QTest::newRow("radiocorrect") << Accessor(&radiocorrect) << 198 << QSize(16, 16);
    QTest::newRow("radiocorrectnoanswer") << Accessor(&radiocorrectnoanswer) << 199 << QSize(16, 16);
    QTest::newRow("radioincorrect") << Accessor(&radioincorrect) << 200 << QSize(16, 16);
    QTest::newRow("radionormal") << Accessor(&radionormal) << 201 << QSize(16, 16);
}

void tst_PictureResources::everyPictureLoads()
{
    QFETCH(Accessor, accessor);
    QFETCH(int, number);
    QFETCH(QSize, size);

    // Kept so that later calls can be compared against the image data it holds.
    const QImage first = accessor();
    QVERIFY(!first.isNull());
    QCOMPARE(first.size(), size);
    // Loaded once and kept: every call shares the one picture.
    QCOMPARE(accessor().cacheKey(), first.cacheKey());
    // The number in each row must reach the same stored image as the named accessor does.
    QCOMPARE(PictureResources::Picture(number).cacheKey(), first.cacheKey());
}

void tst_PictureResources::missingNumbersGiveNothing_data()
{
    QTest::addColumn<int>("number");
    // Numbers with no picture: 175 and 184 fall between loaded numbers, 202 comes after the last
    // one, and 0 and −1 lie below the range.
    QTest::newRow("175, not read") << 175;
    QTest::newRow("184, not read") << 184;
    QTest::newRow("202") << 202;
    QTest::newRow("0") << 0;
    QTest::newRow("negative") << -1;
}

void tst_PictureResources::missingNumbersGiveNothing()
{
    QFETCH(int, number);
    QVERIFY(PictureResources::Picture(number).isNull());
    // Asked twice, so that a miss is still a miss on the second lookup.
    QVERIFY(PictureResources::Picture(number).isNull());
}

QTEST_GUILESS_MAIN(tst_PictureResources)
#include "tst_pictureresources.moc"
