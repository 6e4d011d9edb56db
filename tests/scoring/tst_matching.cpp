/*
 * Tests a set of string-matching helpers in StringFunctions with Qt Test: full and bounded edit
 * distance, upper-casing that keeps each string's length, a two-key phonetic coder (Metaphone),
 * and its low-level position helpers MIsVowel and MStringAt. Table-driven slots pair each X_data
 * row set with the slot X that fetches and checks it. The remaining slots generate inputs, either
 * every short text over a small alphabet via allTexts or seeded random text pairs. They
 * cross-check the bounded and upper-cased distance functions against EditDistance, and check that
 * Metaphone's keys use only its code letters and ignore letter case.
 */
#include "scoring/StringFunctions.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {

// Every text of exactly `length` characters built from the given characters.
void appendAllTexts(const QString &alphabet, int length, QString &prefix, QStringList &out)
{
    // Base case: the prefix has reached the wanted length, so one finished text is stored and the
    // recursion unwinds.
    if (prefix.size() == length) {
        out.append(prefix);
        return;
    }
    // Each character is appended, the recursion fills the remaining positions, and chop(1) removes
    // the character again so the prefix is back to its entry state for the next one. With alphabet
    // "ab" and length 2 this yields "aa", "ab", "ba", "bb" in that order.
    for (const QChar ch : alphabet) {
        prefix.append(ch);
        appendAllTexts(alphabet, length, prefix, out);
        prefix.chop(1);
    }
}

// Collects the texts of every length from minLength to maxLength, shortest first, so the result
// holds the sum of alphabet.size() to the power of each length. One prefix buffer is reused
// because appendAllTexts always leaves it as it found it, empty here.
QStringList allTexts(const QString &alphabet, int minLength, int maxLength)
{
    QStringList out;
    QString prefix;
    for (int length = minLength; length <= maxLength; ++length)
        appendAllTexts(alphabet, length, prefix, out);
    return out;
}

} // namespace

// Qt Test runs each private slot as a test function; a slot named X_data only fills a row table
// that QFETCH reads in slot X, once per row.
class tst_Matching : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editDistance_data();
    void editDistance();
    void bandedAgreesWithFullOnEveryShortPair();
    void bandedAgreesWithFullOnLongerTexts();
    void bandedLimits();
    void upperCasedDistanceAgreesWithFull();
    void upperCasingKeepsLength_data();
    void upperCasingKeepsLength();
    void metaphone_data();
    void metaphone();
    void metaphoneAlwaysAssignsBothKeys();
    void metaphoneSweepOverShortTexts();
    void isVowel_data();
    void isVowel();
    void stringAt_data();
    void stringAt();
};

// Expected full edit distances, one insertion, deletion or substitution of a UTF-16 unit per step,
// also used to probe the bounded variant on both sides of each value.
void tst_Matching::editDistance_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("distance");

    QTest::newRow("both empty") << "" << "" << 0;
    QTest::newRow("empty first") << "" << "abc" << 3;
    QTest::newRow("empty second") << "abc" << "" << 3;
    QTest::newRow("sunday/saturday") << "sunday" << "saturday" << 3;
    QTest::newRow("saturday/sunday") << "saturday" << "sunday" << 3;
    QTest::newRow("kitten/sitting") << "kitten" << "sitting" << 3;
    QTest::newRow("letter case counts") << "abc" << "ABC" << 3;
    // Swapping two neighbours costs two substitutions, so no transposition step is counted.
    QTest::newRow("exchanged neighbours") << "ab" << "ba" << 2;
    QTest::newRow("equal") << "Paris" << "Paris" << 0;
    QTest::newRow("accent counts") << "Müller" << "Muller" << 1;
    // "Straße" becomes "Strasse" by replacing ß with s and inserting one more s, so the distance
    // is 2.
    QTest::newRow("sharp s is one character") << "Straße" << "Strasse" << 2;
    QTest::newRow("sharp s against ss") << "ß" << "ss" << 2;
    QTest::newRow("nothing shared") << "abc" << "xyz" << 3;
    QTest::newRow("longer length bounds") << "a" << "bbbb" << 4;
    // A character outside the Basic Multilingual Plane is two UTF-16 units.
    QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600") << "a" << 2;
}

void tst_Matching::editDistance()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, distance);
    QCOMPARE(StringFunctions::EditDistance(a, b), distance);
    // For a distance of 3 this loops k = 0..4 and expects false for 0, 1 and 2 and true for 3 and
    // 4, so both the largest failing and the smallest passing limit are checked.
    for (int k = 0; k <= distance + 1; ++k)
        QCOMPARE(StringFunctions::EditDistanceAtMost(a, b, k), distance <= k);
}

void tst_Matching::bandedAgreesWithFullOnEveryShortPair()
{
    // Lengths 0 to 4 over three characters give 1 + 3 + 9 + 27 + 81 = 121 texts, and every ordered
    // pair of them is compared, about 14,600 pairs.
    const QStringList texts = allTexts(QStringLiteral("abß"), 0, 4);
    QCOMPARE(texts.size(), 121);
    for (const QString &a : texts) {
        for (const QString &b : texts) {
            const int full = StringFunctions::EditDistance(a, b);
            // Two texts of at most four characters are at most 4 apart, so k = 5 also covers a
            // limit above every possible distance.
            for (int k = 0; k <= 5; ++k) {
                // QFAIL is used instead of QCOMPARE so a failing pair prints both texts, the limit
                // and the full distance.
                if (StringFunctions::EditDistanceAtMost(a, b, k) != (full <= k))
                    QFAIL(qPrintable(QStringLiteral("\"%1\" / \"%2\", k %3: distance %4")
                                         .arg(a, b).arg(k).arg(full)));
            }
        }
    }
}

void tst_Matching::bandedAgreesWithFullOnLongerTexts()
{
    // Pairs that differ by a few edits, so the band is tight, and some that
    // are unrelated, so the early stop is taken.
    QRandomGenerator random(20240607);
    // ß is included so texts contain a character outside ASCII, as in the exhaustive test.
    const QString alphabet = QStringLiteral("abcß");
    // The lambda captures the generator by reference, so each call advances the same seeded
    // sequence and every run sees the same texts.
    auto randomText = [&](int length) {
        QString s;
        for (int i = 0; i < length; ++i)
            s.append(alphabet[random.bounded(int(alphabet.size()))]);
        return s;
    };
    // Every third round (round % 3 == 0) builds an unrelated second text; the others derive it
    // from the first by at most seven random edits. bounded(1, 60) gives lengths 1 to 59.
    for (int round = 0; round < 600; ++round) {
        const QString a = randomText(random.bounded(1, 60));
        QString b = a;
        if (round % 3 == 0) {
            b = randomText(random.bounded(1, 60));
        } else {
            const int edits = random.bounded(0, 8);
            for (int e = 0; e < edits; ++e) {
                // The position may equal b.size(), which lets an insertion append at the end; a
                // removal or replacement at that position is skipped, so an edit round can leave b
                // unchanged.
                const int at = random.bounded(int(b.size()) + 1);
                switch (random.bounded(3)) {
                case 0:
                    b.insert(at, alphabet[random.bounded(int(alphabet.size()))]);
                    break;
                case 1:
                    if (at < b.size())
                        b.remove(at, 1);
                    break;
                default:
                    if (at < b.size())
                        b[at] = alphabet[random.bounded(int(alphabet.size()))];
                    break;
                }
            }
        }
        const int full = StringFunctions::EditDistance(a, b);
        // Limits up to 12 sit above most distances of the edited pairs, while the unrelated pairs
        // mostly exceed them and so exercise the false answers.
        for (int k = 0; k <= 12; ++k) {
            if (StringFunctions::EditDistanceAtMost(a, b, k) != (full <= k))
                QFAIL(qPrintable(QStringLiteral("\"%1\" / \"%2\", k %3: distance %4")
                                     .arg(a, b).arg(k).arg(full)));
        }
    }
}

void tst_Matching::bandedLimits()
{
    using StringFunctions::EditDistanceAtMost;
    // A negative limit gives false even for equal texts, whose distance 0 is still above -1.
    QVERIFY(!EditDistanceAtMost(u"abc", u"abc", -1));
    QVERIFY(EditDistanceAtMost(u"", u"", 0));
    QVERIFY(EditDistanceAtMost(u"abc", u"xyz", 100));
    // The largest int limit must still give true for texts three edits apart.
    QVERIFY(EditDistanceAtMost(u"abc", u"xyz", std::numeric_limits<int>::max()));
    // An empty text against four characters needs four insertions, so limit 3 fails and limit 3
    // against three characters passes.
    QVERIFY(!EditDistanceAtMost(u"", u"abcd", 3));
    QVERIFY(EditDistanceAtMost(u"", u"abc", 3));
    // A long pasted text against a short accepted answer is settled by the lengths.
    const QString pasted(10000, u'x');
    // The lengths differ by 9,995, which alone exceeds the limit of 100.
    QVERIFY(!EditDistanceAtMost(pasted, u"Paris", 100));
    QVERIFY(!StringFunctions::UpperCasedEditDistanceAtMost(pasted, u"Paris", 100));
}

void tst_Matching::upperCasedDistanceAgreesWithFull()
{
    // Lengths 0 to 3 over "aAß" give 1 + 3 + 9 + 27 = 40 texts and 1,600 pairs; mixing a and A
    // checks that case differences vanish after upper-casing, while ß must stay one character.
    const QStringList texts = allTexts(QStringLiteral("aAß"), 0, 3);
    for (const QString &a : texts) {
        for (const QString &b : texts) {
            // The expected answer is the full distance between the upper-cased texts, so the
            // combined function must agree with upper-casing first and then measuring.
            const int full = StringFunctions::EditDistance(StringFunctions::UpperCased(a),
                                                           StringFunctions::UpperCased(b));
            for (int k = 0; k <= 4; ++k)
                QCOMPARE(StringFunctions::UpperCasedEditDistanceAtMost(a, b, k), full <= k);
        }
    }
    // Upper-cased, "pari" is "PARI", one insertion away from "PARIS".
    QVERIFY(StringFunctions::UpperCasedEditDistanceAtMost(u"pari", u"PARIS", 1));
    // "PRAIS" and "PARIS" differ by two substitutions, since swapped letters count twice, so a
    // limit of 1 fails.
    QVERIFY(!StringFunctions::UpperCasedEditDistanceAtMost(u"Prais", u"Paris", 1));
}

void tst_Matching::upperCasingKeepsLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");

    QTest::newRow("ascii") << "Paris." << "PARIS.";
    // ß is kept instead of becoming "SS", so the upper-cased text has the same length and
    // positions as the input.
    QTest::newRow("sharp s stays") << "straße" << "STRAßE";
    QTest::newRow("accented") << "çañón" << "ÇAÑÓN";
    // The fi ligature is left as is instead of expanding to two letters, again keeping the length.
    QTest::newRow("ligature stays") << QStringLiteral("\uFB01x") << QStringLiteral("\uFB01X");
    QTest::newRow("surrogates stay")
        << QStringLiteral("\U0001F600a") << QStringLiteral("\U0001F600A");
    QTest::newRow("empty") << "" << "";
}

void tst_Matching::upperCasingKeepsLength()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    // Checked through QCOMPARE on the whole string, so a changed length also fails.
    QCOMPARE(StringFunctions::UpperCased(text), upper);
}

void tst_Matching::metaphone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("alternate");

    // Limits: no letters, no length cut, the first vowel only.
    QTest::newRow("empty") << "" << "" << "";
    // Characters that are not letters produce no code, so a text of digits or punctuation gives
    // two empty keys.
    QTest::newRow("digits") << "12345" << "" << "";
    QTest::newRow("punctuation and spaces") << " .,;!? " << "" << "";
    // An eight-letter key comes back whole, so keys are not cut to a fixed length.
    QTest::newRow("international") << "international" << "ANTRNXNL" << "ANTRNXNL";
    QTest::newRow("internation") << "internation" << "ANTRNXN" << "ANTRNXN";
    QTest::newRow("knight") << "knight" << "NT" << "NT";
    QTest::newRow("night") << "night" << "NT" << "NT";
    QTest::newRow("thyme") << "thyme" << "0M" << "TM";
    QTest::newRow("time") << "time" << "TM" << "TM";
    // A vowel codes as A only when it is the first character; in "bo" the later O adds nothing.
    QTest::newRow("single vowel") << "e" << "A" << "A";
    QTest::newRow("later vowel silent") << "bo" << "P" << "P";
    QTest::newRow("lone W") << "W" << "" << "";

    // Names with well-known keys.
    QTest::newRow("Smith") << "Smith" << "SM0" << "XMT";
    QTest::newRow("Schmidt") << "Schmidt" << "XMT" << "SMT";
    QTest::newRow("Thomas") << "Thomas" << "TMS" << "TMS";
    QTest::newRow("Jose") << "Jose" << "HS" << "HS";
    QTest::newRow("Caesar") << "Caesar" << "SSR" << "SSR";
    QTest::newRow("Xavier") << "Xavier" << "SF" << "SFR";
    QTest::newRow("Gnome") << "Gnome" << "NM" << "NM";
    QTest::newRow("Wright") << "Wright" << "RT" << "RT";
    QTest::newRow("Ghost") << "Ghost" << "KST" << "KST";
    QTest::newRow("Hugh") << "Hugh" << "H" << "H";
    QTest::newRow("Edge") << "Edge" << "AJ" << "AJ";
    QTest::newRow("Zhao") << "Zhao" << "J" << "J";
    QTest::newRow("Cough") << "Cough" << "KF" << "KF";
    QTest::newRow("Laugh") << "Laugh" << "LF" << "LF";
    QTest::newRow("Czerny") << "Czerny" << "SRN" << "XRN";
    QTest::newRow("Bacchus") << "Bacchus" << "PKS" << "PKS";
    QTest::newRow("Michael") << "Michael" << "MKL" << "MXL";
    QTest::newRow("Chianti") << "Chianti" << "KNT" << "KNT";
    QTest::newRow("Sugar") << "Sugar" << "XKR" << "SKR";
    QTest::newRow("Breaux") << "Breaux" << "PR" << "PR";
    QTest::newRow("Thumb") << "Thumb" << "0M" << "TM";
    QTest::newRow("Knight") << "Knight" << "NT" << "NT";
    QTest::newRow("Ghislane") << "Ghislane" << "JLN" << "JLN";
    QTest::newRow("Aggie") << "Aggie" << "AJ" << "AK";
    QTest::newRow("Bellocchio") << "Bellocchio" << "PLX" << "PLX";
    QTest::newRow("Focaccia") << "Focaccia" << "FKX" << "FKX";
    QTest::newRow("McHugh") << "McHugh" << "MK" << "MK";
    // Rows like Womo and Witz show an initial W coded as A in the primary key and F in the
    // alternate.
    QTest::newRow("Womo") << "Womo" << "AM" << "FM";
    QTest::newRow("Witz") << "Witz" << "ATS" << "FFX";
    QTest::newRow("Rogier") << "Rogier" << "RJ" << "RJR";

    // Further rules, keys longer than four letters kept whole.
    QTest::newRow("Arnow: final W after a vowel") << "Arnow" << "ARN" << "ARNF";
    QTest::newRow("Filipowicz") << "Filipowicz" << "FLPTS" << "FLPFX";
    QTest::newRow("Jankelowicz: initial J") << "Jankelowicz" << "JNKLTS" << "ANKLFX";
    QTest::newRow("Cabrillo: Spanish LL") << "Cabrillo" << "KPRL" << "KPR";
    QTest::newRow("Gallegos: Spanish LL") << "Gallegos" << "KLKS" << "KKS";
    QTest::newRow("School: Dutch SCH") << "School" << "SKL" << "SKL";
    QTest::newRow("Schoen: SCH before a vowel") << "Schoen" << "XN" << "XN";
    QTest::newRow("Schwarz: SCH before W, Slavo-Germanic Z") << "Schwarz" << "XRS" << "XFRTS";
    QTest::newRow("Schermerhorn") << "Schermerhorn" << "XRMRRN" << "SKRMRRN";
    QTest::newRow("Island: silent S") << "Island" << "ALNT" << "ALNT";
    QTest::newRow("Resnais: French S") << "Resnais" << "RSN" << "RSNS";
    QTest::newRow("Artois: French S") << "Artois" << "ART" << "ARTS";
    QTest::newRow("Hochmeier: not French R") << "Hochmeier" << "HKMR" << "HKMR";
    QTest::newRow("Cagney") << "Cagney" << "KKN" << "KKN";
    QTest::newRow("Tagliaro") << "Tagliaro" << "TKLR" << "TLR";
    QTest::newRow("Biaggi") << "Biaggi" << "PJ" << "PK";
    QTest::newRow("Danger") << "Danger" << "TNJR" << "TNKR";
    QTest::newRow("Gerald: initial GE") << "Gerald" << "KRLT" << "JRLT";
    QTest::newRow("Edgar") << "Edgar" << "ATKR" << "ATKR";
    QTest::newRow("Accident") << "Accident" << "AKSTNT" << "AKSTNT";
    QTest::newRow("Wasserman") << "Wasserman" << "ASRMN" << "FSRMN";
    QTest::newRow("Chemistry: Greek CH") << "Chemistry" << "KMSTR" << "KMSTR";
    QTest::newRow("Chore") << "Chore" << "XR" << "XR";
    QTest::newRow("Orchestra") << "Orchestra" << "ARKSTR" << "ARKSTR";
    QTest::newRow("Macher: Germanic CH") << "Macher" << "MKR" << "MKR";
    QTest::newRow("Wachtler") << "Wachtler" << "AKTLR" << "FKTLR";
    QTest::newRow("Tichner") << "Tichner" << "TXNR" << "TKNR";
    QTest::newRow("Dumb") << "Dumb" << "TM" << "TM";
    QTest::newRow("Campbell") << "Campbell" << "KMPL" << "KMPL";
    QTest::newRow("Bough: Parker's rule") << "Bough" << "P" << "P";
    QTest::newRow("Broughton") << "Broughton" << "PRTN" << "PRTN";
    QTest::newRow("Pizza") << "Pizza" << "PS" << "PTS";
    QTest::newRow("Joseph") << "Joseph" << "JSF" << "HSF";
    QTest::newRow("Bajador: Spanish J") << "Bajador" << "PJTR" << "PHTR";
    QTest::newRow("Raj: final J") << "Raj" << "RJ" << "R";
    QTest::newRow("cedilla, lower case") << "façade" << "FST" << "FST";
    QTest::newRow("tilde, lower case") << "niño" << "NN" << "NN";

    // One case for each letter group, context and skip.
    QTest::newRow("BB") << "Abbot" << "APT" << "APT";
    QTest::newRow("cedilla before a consonant") << "Açma" << "ASM" << "ASM";
    QTest::newRow("N with tilde before a consonant") << "Añbo" << "ANP" << "ANP";
    QTest::newRow("Bacher: Germanic CH") << "Bacher" << "PKR" << "PKR";
    QTest::newRow("Bachelor: ACHE is not Germanic") << "Bachelor" << "PXLR" << "PKLR";
    QTest::newRow("Character: Greek CH") << "Character" << "KRKTR" << "KRKTR";
    QTest::newRow("Van Chen: Germanic prefix") << "Van Chen" << "FNKN" << "FNKN";
    QTest::newRow("Chen") << "Chen" << "XN" << "XN";
    QTest::newRow("Architect") << "Architect" << "ARKTKT" << "ARKTKT";
    QTest::newRow("Fuchs: CH before S") << "Fuchs" << "FKS" << "FKS";
    QTest::newRow("Lechner: CH after a vowel") << "Lechner" << "LKNR" << "LKNR";
    QTest::newRow("Chloe: initial CH before L") << "Chloe" << "KL" << "KL";
    QTest::newRow("Succeed") << "Succeed" << "SKST" << "SKST";
    QTest::newRow("Bertucci") << "Bertucci" << "PRTX" << "PRTX";
    QTest::newRow("McClellan") << "McClellan" << "MKLLN" << "MKLLN";
    QTest::newRow("Broccoli: Pierce's rule") << "Broccoli" << "PRKL" << "PRKL";
    QTest::newRow("Jackson") << "Jackson" << "JKSN" << "AKSN";
    QTest::newRow("Cicero") << "Cicero" << "SSR" << "SSR";
    QTest::newRow("Ciao: Italian CI") << "Ciao" << "S" << "X";
    QTest::newRow("Mac Caffrey: C before a spaced C") << "Mac Caffrey" << "MKFR" << "MKFR";
    QTest::newRow("Addison: DD") << "Addison" << "ATSN" << "ATSN";
    QTest::newRow("Effort: FF") << "Effort" << "AFRT" << "AFRT";
    QTest::newRow("Burgher: GH after a consonant") << "Burgher" << "PRKR" << "PRKR";
    QTest::newRow("Gough") << "Gough" << "KF" << "KF";
    QTest::newRow("Afghan") << "Afghan" << "AFKN" << "AFKN";
    QTest::newRow("Yoghurt") << "Yoghurt" << "AKRT" << "AKRT";
    QTest::newRow("Agnes: GN after an initial vowel") << "Agnes" << "AKNS" << "ANS";
    QTest::newRow("Signal") << "Signal" << "SNL" << "SKNL";
    QTest::newRow("Wagner: Slavo-Germanic GN") << "Wagner" << "AKNR" << "FKNR";
    QTest::newRow("Gypsy") << "Gypsy" << "KPS" << "JPS";
    QTest::newRow("Berger: -ger-") << "Berger" << "PRKR" << "PRJR";
    QTest::newRow("Biology: -ogy") << "Biology" << "PLJ" << "PLK";
    QTest::newRow("Getty: GET") << "Getty" << "KT" << "KT";
    QTest::newRow("Biggs: GG") << "Biggs" << "PKS" << "PKS";
    QTest::newRow("Ahead: H between vowels") << "Ahead" << "AHT" << "AHT";
    QTest::newRow("John: H before a consonant") << "John" << "JN" << "AN";
    QTest::newRow("Benjamin") << "Benjamin" << "PNJMN" << "PNJMN";
    QTest::newRow("Plumber: -mber") << "Plumber" << "PLMR" << "PLMR";
    QTest::newRow("Hammer: MM") << "Hammer" << "HMR" << "HMR";
    QTest::newRow("Phone: PH") << "Phone" << "FN" << "FN";
    QTest::newRow("Happy: PP") << "Happy" << "HP" << "HP";
    QTest::newRow("Quiz") << "Quiz" << "KS" << "KS";
    QTest::newRow("Barry: RR") << "Barry" << "PR" << "PR";
    QTest::newRow("Shaw") << "Shaw" << "X" << "XF";
    QTest::newRow("Ensheim: Germanic SH") << "Ensheim" << "ANSM" << "ANSM";
    QTest::newRow("Asia") << "Asia" << "AS" << "AX";
    QTest::newRow("Kasia: Slavo-Germanic SIA") << "Kasia" << "KS" << "KS";
    QTest::newRow("Liszt: SZ") << "Liszt" << "LST" << "LXT";
    QTest::newRow("Science: SCI") << "Science" << "SNS" << "SNS";
    QTest::newRow("Scott: SC") << "Scott" << "SKT" << "SKT";
    QTest::newRow("Tiara: TIA") << "Tiara" << "XR" << "XR";
    QTest::newRow("Butcher: TCH") << "Butcher" << "PXR" << "PXR";
    QTest::newRow("Matthew: TTH") << "Matthew" << "M0" << "MTF";
    QTest::newRow("Savvy: VV") << "Savvy" << "SF" << "SF";
    QTest::newRow("Rewrite: WR inside") << "Rewrite" << "RRT" << "RRT";
    QTest::newRow("Whitney: initial WH") << "Whitney" << "ATN" << "ATN";
    QTest::newRow("Tomaszewski") << "Tomaszewski" << "TMSSK" << "TMXFSK";
    QTest::newRow("Excel: XC") << "Excel" << "AKSL" << "AKSL";
    QTest::newRow("Roux: silent X") << "Roux" << "R" << "R";
    QTest::newRow("Kreutz: Z after T") << "Kreutz" << "KRTS" << "KRTS";
    QTest::newRow("Pachinko: ACHI is not Germanic") << "Pachinko" << "PXNK" << "PKNK";
    QTest::newRow("Abacha: Germanic CH") << "Abacha" << "APK" << "APK";
    QTest::newRow("Achaean: CHAE") << "Achaean" << "AKN" << "AXN";
    QTest::newRow("Chae: initial CHAE") << "Chae" << "X" << "X";
    QTest::newRow("Ugh: GH after an initial vowel") << "Ugh" << "AK" << "AK";
    QTest::newRow("Gill: initial GI") << "Gill" << "KL" << "JL";
    QTest::newRow("Algy: -gy-") << "Algy" << "ALK" << "ALJ";
    QTest::newRow("Tiger: -ger- after I") << "Tiger" << "TJR" << "TKR";
    QTest::newRow("Rojo: Spanish J before O") << "Rojo" << "RJ" << "RH";
    QTest::newRow("Hajnal: J before N") << "Hajnal" << "HNL" << "HNL";
    QTest::newRow("Asja: J after S") << "Asja" << "AS" << "AS";
    QTest::newRow("Hajj: JJ") << "Hajj" << "HJ" << "HJ";
    QTest::newRow("Hillman: LL before a consonant") << "Hillman" << "HLMN" << "HLMN";
    QTest::newRow("Phlox: PH before a consonant") << "Phlox" << "FLKS" << "FLKS";
    QTest::newRow("Xmas: initial X before a consonant") << "Xmas" << "SMS" << "SMS";
    QTest::newRow("Edmund: D") << "Edmund" << "ATMNT" << "ATMNT";
    QTest::newRow("Ashley: SH before a consonant") << "Ashley" << "AXL" << "AXL";
    QTest::newRow("Persian: SIA") << "Persian" << "PRSN" << "PRXN";
    QTest::newRow("Scion: SCI") << "Scion" << "SN" << "SN";
    QTest::newRow("Scrap: SC skips the next letter") << "Scrap" << "SKP" << "SKP";
    QTest::newRow("Athlete: TH before a consonant") << "Athlete" << "A0LT" << "ATLT";
    QTest::newRow("Bowden: silent W") << "Bowden" << "PTN" << "PTN";
    QTest::newRow("Axle: X before a consonant") << "Axle" << "AKSL" << "AKSL";
    QTest::newRow("Zwick: initial Z, Slavo-Germanic") << "Zwick" << "SK" << "SK";
    QTest::newRow("Izak: Slavo-Germanic Z") << "Izak" << "ASK" << "ATSK";
    QTest::newRow("Mazda: Z before a consonant") << "Mazda" << "MST" << "MST";
    QTest::newRow("Acclaim: CC before L") << "Acclaim" << "AKLM" << "AKLM";
    QTest::newRow("Judges: DGE") << "Judges" << "JJS" << "AJS";
    // A text is coded as one word: spaces only take part in the contexts.
    QTest::newRow("San Jacinto") << "San Jacinto" << "SNHSNT" << "SNHSNT";
    QTest::newRow("Mac Gregor: C before a spaced G") << "Mac Gregor" << "MKRKR" << "MKRKR";
    QTest::newRow("Van Gogh") << "Van Gogh" << "FNKK" << "FNKK";
}

void tst_Matching::metaphone()
{
    QFETCH(QString, text);
    QFETCH(QString, primary);
    QFETCH(QString, alternate);
    // The outputs are filled by reference; both keys are compared, so a row fails if either
    // differs.
    QString p;
    QString a;
    StringFunctions::Metaphone(text, p, a);
    QCOMPARE(p, primary);
    QCOMPARE(a, alternate);
}

void tst_Matching::metaphoneAlwaysAssignsBothKeys()
{
    // The keys start with other text to show that Metaphone replaces both outputs, on empty input
    // as well, instead of appending to them.
    QString p = QStringLiteral("stale");
    QString a = QStringLiteral("stale");
    StringFunctions::Metaphone(u"", p, a);
    QVERIFY(p.isEmpty());
    QVERIFY(a.isEmpty());

    p = a = QStringLiteral("stale");
    StringFunctions::Metaphone(u"Smith", p, a);
    QCOMPARE(p, QStringLiteral("SM0"));
    QCOMPARE(a, QStringLiteral("XMT"));
}

void tst_Matching::metaphoneSweepOverShortTexts()
{
    // Every text of one to four of these characters runs through every
    // rule near the ends of the text; a read outside the character list
    // stops the coder's assertion in the sanitizer build.
    const QStringList texts = allTexts(QStringLiteral("ACGHIJSTWXZ \u00C7"), 1, 4);
    // Counts for lengths 1 to 4: 13, 13², 13³ and 13⁴, about 31,000 texts in all.
    QCOMPARE(texts.size(), 13 + 169 + 2197 + 28561);
    // The only characters a key may contain; '0' appears in keys such as "SM0" for Smith.
    const QString codes = QStringLiteral("0AFHJKLMNPRSTX");
    QString primary;
    QString alternate;
    QString lowerPrimary;
    QString lowerAlternate;
    for (const QString &text : texts) {
        StringFunctions::Metaphone(text, primary, alternate);
        // Both keys are checked character by character, and the failure message reports the text
        // with both of its keys.
        for (const QString &key : {primary, alternate}) {
            for (const QChar ch : key) {
                if (!codes.contains(ch))
                    QFAIL(qPrintable(QStringLiteral("\"%1\" gives %2 / %3")
                                         .arg(text, primary, alternate)));
            }
        }
        // Coding starts by upper-casing, so letter case never matters.
        StringFunctions::Metaphone(text.toLower(), lowerPrimary, lowerAlternate);
        // The lower-cased text must give keys equal to those of the original, which also covers Ç
        // against ç.
        if (lowerPrimary != primary || lowerAlternate != alternate)
            QFAIL(qPrintable(QStringLiteral("\"%1\" and its lower case differ").arg(text)));
    }
}

void tst_Matching::isVowel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("vowel");

    // Texts end with a space, and positions count from 1, so position 1 is 'A' and position 3 is
    // that space.
    QTest::newRow("first") << "AB " << 1 << true;
    QTest::newRow("consonant") << "AB " << 2 << false;
    // Y counts as a vowel here.
    QTest::newRow("Y") << "BY " << 2 << true;
    QTest::newRow("appended space") << "AB " << 3 << false;
    QTest::newRow("past the end") << "AB " << 4 << false;
    // Position 0, negative positions and positions past the end all give false instead of reading
    // outside the text.
    QTest::newRow("position 0") << "AB " << 0 << false;
    QTest::newRow("negative") << "AB " << -1 << false;
    // Only upper-case letters count, so input has to be upper-cased before this call.
    QTest::newRow("lower case is not upper-cased") << "a " << 1 << false;
}

void tst_Matching::isVowel()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(bool, vowel);
    QCOMPARE(StringFunctions::MIsVowel(text, position), vowel);
}

void tst_Matching::stringAt_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<bool>("found");

    // The text is "JOSE " throughout.
    QTest::newRow("at the start") << 1 << 4 << QStringList{"SAN ", "JOSE"} << true;
    QTest::newRow("inside") << 2 << 2 << QStringList{"OS"} << true;
    QTest::newRow("none matches") << 2 << 2 << QStringList{"OX", "SE"} << false;
    // Starting at position 4, four characters run past the end and only "E " remains, which
    // matches the second candidate.
    QTest::newRow("shortened by the end") << 4 << 4 << QStringList{"E   ", "E "} << true;
    QTest::newRow("the appended space") << 5 << 1 << QStringList{" "} << true;
    // A window wholly past the end compares as a single space, so " " matches while "E" in the
    // next row does not.
    QTest::newRow("past the end is one space") << 9 << 3 << QStringList{"   ", " "} << true;
    QTest::newRow("past the end without a space") << 9 << 1 << QStringList{"E"} << false;
    // A start of 0 or below gives false for every candidate, including a single space.
    QTest::newRow("start 0") << 0 << 2 << QStringList{"JO", " J", "J", " "} << false;
    QTest::newRow("negative start") << -2 << 4 << QStringList{"JO", " "} << false;
}

void tst_Matching::stringAt()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QStringList, candidates);
    QFETCH(bool, found);
    // The views point into the strings of candidates, which stays alive until the end of this
    // slot, after the call.
    std::vector<QStringView> views(candidates.cbegin(), candidates.cend());
    bool result = false;
    // The candidates are passed as a braced list in the coder; rebuild one here.
    switch (views.size()) {
    case 1:
        result = StringFunctions::MStringAt(u"JOSE ", start, length, {views[0]});
        break;
    case 2:
        result = StringFunctions::MStringAt(u"JOSE ", start, length, {views[0], views[1]});
        break;
    case 4:
        result = StringFunctions::MStringAt(u"JOSE ", start, length,
                                            {views[0], views[1], views[2], views[3]});
        break;
    default:
        QFAIL("unexpected number of candidates");
    }
    // QFAIL returns from the slot, so the comparison only runs after one of the calls.
    QCOMPARE(result, found);
}

// Runs the tests without a GUI application object; the moc include below supplies the meta-object
// code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(tst_Matching)
#include "tst_matching.moc"
