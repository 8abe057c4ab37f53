// The main window driven offscreen: commands with file dialogs and message
// boxes answered by the test, the settings and find dialogs, typing into the
// editing component.
#include "app/MainWindow.h"
#include "app/SettingsDialog.h"
#include "TestInteraction.h"
#include "core/FileBytes.h"
#include "core/RunScript.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace vorn::ide;

// Each test builds its own window over a fresh temporary home: settings under Documents/Vorn, a
// program folder holding an examples folder, and a private runtime folder. The window's dialogs,
// prompts, started programs and URLs all go through a TestInteraction bound to answers_. A test
// therefore fills answers_ before calling a command and inspects it afterwards.
class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> home_;
    // Shared by reference with the window's TestInteraction; it is declared before window_, so the
    // window is destroyed first.
    test::Answers answers_;
    // Rebuilt by start and reset in cleanup before home_, so the window never outlives the folders
    // it uses.
    std::unique_ptr<MainWindow> window_;

    QString path(const QString& name) const { return home_->filePath(name); }
    QString settingsFolder() const { return path(QStringLiteral("Documents/Vorn")); }
    QString programFolder() const { return path(QStringLiteral("program")); }
    // Writes exact bytes through localPath, so test files can hold CRLF, NUL or code page 936
    // sequences unchanged.
    static void writeFile(const QString& file, const std::string& bytes) {
        QVERIFY(writeFileBytes(localPath(file), bytes));
    }
    static std::string fileBytes(const QString& file) { return readFileBytes(localPath(file)).value_or("<none>"); }
    std::string settingValue(const char* section, const char* key) const {
        return window_->settings().value(section, key, "<none>");
    }

    // An empty fileArgument starts without a file. The window owns the new TestInteraction, and
    // startUp runs only after construction.
    MainWindow& start(const QString& fileArgument = QString()) {
        window_ = std::make_unique<MainWindow>(WindowSetup{settingsFolder(), programFolder(), fileArgument},
                                               std::make_unique<test::TestInteraction>(answers_));
        window_->startUp();
        return *window_;
    }
    // Shows the window and lets the editing component paint, which it needs
    // before it reports user-interface updates.
    void showAndPaint() {
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // The fixed 50 ms wait gives the component time for its first paint after the window is
        // exposed.
        QTest::qWait(50);
    }
    void type(const QString& keys) {
        QTest::keyClicks(window_->editor()->viewport(), keys);
        // Processing events lets the typed keys' notifications reach the window before the test
        // checks anything.
        QCoreApplication::processEvents();
    }
    // Menu texts as shown, e.g. "1 " followed by the path, with any '&' in a name doubled.
    QStringList recentEntries() const {
        QStringList texts;
        for (QAction* action : window_->recentMenu()->actions())
            texts << action->text();
        return texts;
    }

  private slots:
    // Runs before every test. It makes a new home, sets TERMINAL to /bin/sh so Run starts a
    // program the test can check, and resets answers_ so no queued answer leaks into the next
    // test.
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        QDir(home_->path()).mkpath(QStringLiteral("program/examples"));
        QDir(home_->path()).mkpath(QStringLiteral("runtime"));
        // Qt expects the folder named by XDG_RUNTIME_DIR to be accessible by its owner only; the
        // run test also expects run.sh to be written there.
        QFile::setPermissions(path(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("runtime"))));
        qputenv("TERMINAL", "/bin/sh");
        answers_ = test::Answers{};
    }
    // The window goes first, so it is destroyed while its settings and program folders still
    // exist.
    void cleanup() {
        window_.reset();
        home_.reset();
    }

    void startsWithTheSampleProgram() {
        MainWindow& window = start();
        QCOMPARE(window.windowTitle(), QStringLiteral("Vorn"));
        QCOMPARE(window.editor()->text(), std::string("\nmain()\n{\n\tprint(\"Hello World\");\n}"));
        QVERIFY(!window.document().modified);
        QVERIFY(window.findDialog()->isHidden());
        // startUp creates the missing settings folder.
        QVERIFY(QDir(settingsFolder()).exists());
        QCOMPARE(recentEntries(), QStringList{});
        QCOMPARE(window.fileMenu()->actions().size(), 8); // the recent-files popup is the eighth item
        QCOMPARE(window.fileMenu()->actions().at(7)->text().remove(QLatin1Char('&')), QStringLiteral("Recent files"));
    }

    void aMissingFileArgumentIsCreatedBySave() {
        QString file = path(QStringLiteral("new file.vn"));
        MainWindow& window = start(file);
        // A file argument that does not exist yet gives an empty editor titled with its path; the
        // first Save creates the file.
        QCOMPARE(window.windowTitle(), QStringLiteral("Vorn - ") + file);
        QCOMPARE(window.editor()->text(), std::string());
        type(QStringLiteral("x"));
        window.save();
        QCOMPARE(fileBytes(file), std::string("x"));
        // Right after Save the title is plain "Vorn".
        QCOMPARE(window.windowTitle(), QStringLiteral("Vorn"));
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("Vorn - ") + file); // the title flickers back
        QVERIFY(!window.document().modified);
    }

    // Two files are used. One is valid UTF-8 with CRLF line ends; the other is not valid UTF-8 but
    // round-trips through code page 936. Each must be shown in UTF-8 and written back in its own
    // encoding, with its line ends as they were.
    void openKeepsEachFilesEncodingAndLineEnds() {
        QString utf8 = path(QStringLiteral("utf8 \xE4\xB8\xAD.vn"));
        QString gbk = path(QStringLiteral("gbk.vn"));
        writeFile(utf8, "main()\r\n{\r\n\tprint(\"\xE4\xB8\xAD\");\r\n}\r\n");
        writeFile(gbk, "print(\"\xD6\xD0\xCE\xC4\");\n");
        MainWindow& window = start();
        // Three queued names for three Opens; the last one reopens the first file to check the
        // recent order.
        answers_.openNames = QStringList{utf8, gbk, utf8};
        window.open();
        QCOMPARE(answers_.openStartFolders.value(0), programFolder()); // first time: the program's folder
        // Confirming that first dialog stores Init/Dir as "1".
        QCOMPARE(settingValue("Init", "Dir"), std::string("1"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Vorn - ") + utf8);
        window.save();
        // Saving unchanged text gives back the same bytes, CRLF included.
        QCOMPARE(fileBytes(utf8), std::string("main()\r\n{\r\n\tprint(\"\xE4\xB8\xAD\");\r\n}\r\n"));

        window.open();
        QCOMPARE(answers_.openStartFolders.value(1), QString()); // later: wherever the system puts it
        QCOMPARE(window.editor()->text(), std::string("print(\"\xE4\xB8\xAD\xE6\x96\x87\");\n"));
        // The insertion at position 0 is UTF-8. Save converts it to code page 936, so the file
        // gains the encoded character in front of its original bytes.
        window.editor()->send(QsciScintillaBase::SCI_GOTOPOS, 0);
        window.editor()->replaceSelection("\xE6\x96\x87");
        window.save();
        QCOMPARE(fileBytes(gbk), std::string("\xCE\xC4print(\"\xD6\xD0\xCE\xC4\");\n"));
        QVERIFY(answers_.warnings.isEmpty());
        // Most recent first: the code page 936 file, then the UTF-8 one.
        QCOMPARE(recentEntries(), (QStringList{QStringLiteral("1 ") + gbk, QStringLiteral("2 ") + utf8}));

        window.open(); // the same file again: one entry, at the top
        QCOMPARE(recentEntries(), (QStringList{QStringLiteral("1 ") + utf8, QStringLiteral("2 ") + gbk}));
    }

    // Each failure adds exactly one warning and leaves the file's bytes alone. The cases are a
    // missing file, a file with a NUL byte opened read-only and then saved, a code page 936 file
    // given a character it cannot hold, and Save as into a folder that does not exist.
    void filesThatCannotBeOpenedOrSavedAreReported() {
        MainWindow& window = start();
        QString missing = path(QStringLiteral("missing.vn"));
        answers_.openNames = QStringList{missing};
        window.open();
        QCOMPARE(answers_.warnings, QStringList{missing + QStringLiteral(" Open file error!")});
        QCOMPARE(window.windowTitle(), QStringLiteral("Vorn"));

        QString binary = path(QStringLiteral("binary.vn"));
        // The NUL byte alone makes decodeFileBytes choose read-only; opening warns once, and Save
        // warns again without writing.
        writeFile(binary, std::string("a\0\xFF", 3));
        answers_.openNames = QStringList{binary};
        window.open();
        QCOMPARE(answers_.warnings.size(), 2); // opened read-only
        window.save();
        QCOMPARE(answers_.warnings.size(), 3);
        QCOMPARE(fileBytes(binary), std::string("a\0\xFF", 3));

        QString cp936 = path(QStringLiteral("cp936.vn"));
        writeFile(cp936, "\xD6\xD0");
        answers_.openNames = QStringList{cp936};
        window.open();
        window.editor()->send(QsciScintillaBase::SCI_GOTOPOS, 0);
        window.editor()->replaceSelection("\xF0\x9F\x98\x80"); // not in code page 936
        window.save();
        QCOMPARE(answers_.warnings.size(), 4);
        // Save refuses rather than writing a substitute, so the file keeps its two bytes.
        QCOMPARE(fileBytes(cp936), std::string("\xD6\xD0"));

        answers_.saveNames = QStringList{path(QStringLiteral("no folder/x.vn"))};
        answers_.whenAsked = SaveChoice::Discard; // the unsavable change
        // The code page 936 document is still modified, so New asks; Discard lets it go on.
        window.newDocument();
        window.saveAs();
        QCOMPARE(answers_.warnings.last(), path(QStringLiteral("no folder/x.vn")) + QStringLiteral(" Save file error!"));
        // The failed Save as leaves the new document untitled.
        QCOMPARE(window.windowTitle(), QStringLiteral("Vorn"));
    }

    // Each action that closes or replaces a changed document, with each answer
    // to the modified prompt. The document: a file ("file"), a file whose
    // folder was removed so that Save fails ("unwritable"), or an untitled one
    // whose Save as dialog is cancelled ("untitled") or given a name ("named").
    void theModifiedPromptLosesNothingUnlessTold_data() {
        // Five actions times six rows give thirty rows. Each is named like "open, untitled, 0",
        // with the answer's number in SaveChoice order: Save 0, Discard 1, Cancel 2.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("document");
        // The SaveChoice travels as an int and is cast back in the test.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QString>("savedText"); // the file's bytes afterwards
        const QString sample = QStringLiteral("\nmain()\n{\n\tprint(\"Hello World\");\n}");
        for (const char* action : {"close", "new", "open", "sample", "recent"}) {
            auto row = [&](const char* document, SaveChoice answer, bool goesOn, const QString& saved) {
                QTest::addRow("%s, %s, %d", action, document, int(answer))
                    << QString::fromLatin1(action) << QString::fromLatin1(document) << int(answer) << goesOn << saved;
            };
            // Cancel keeps both the change and the file; Discard goes on without writing; Save
            // writes "changed " in front of "one".
            row("file", SaveChoice::Cancel, false, QStringLiteral("one"));
            row("file", SaveChoice::Discard, true, QStringLiteral("one"));
            row("file", SaveChoice::Save, true, QStringLiteral("changed one"));
            // Saving the unwritable file fails, so the action stops; the file went away with its
            // folder.
            row("unwritable", SaveChoice::Save, false, QStringLiteral("<none>"));
            // With no save name queued, the Save as dialog returns empty and the action stops.
            // first.vn was never opened in this row, so it keeps "one".
            row("untitled", SaveChoice::Save, false, QStringLiteral("one"));
            // A queued name lets Save as write the changed sample there, and the action goes on.
            row("named", SaveChoice::Save, true, QStringLiteral("changed ") + sample);
        }
    }

    void theModifiedPromptLosesNothingUnlessTold() {
        QFETCH(QString, action);
        QFETCH(QString, document);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(QString, savedText);
        // second.vn is the file argument and the file every action opens after the prompt.
        // first.vn lives in sub, so removing sub makes its Save fail.
        QString second = path(QStringLiteral("second.vn"));
        QString first = path(QStringLiteral("sub/first.vn"));
        QString named = path(QStringLiteral("named.vn"));
        QDir(home_->path()).mkpath(QStringLiteral("sub"));
        writeFile(second, "two");
        writeFile(first, "one");
        MainWindow& window = start(second);
        // Titled rows open first.vn; untitled and named rows start a new document holding the
        // sample.
        bool titled = document == QStringLiteral("file") || document == QStringLiteral("unwritable");
        if (titled) {
            answers_.openNames = QStringList{first};
            window.open();
        } else {
            window.newDocument();
        }
        // second.vn starts alone at slot 1 of the recent list; opening first.vn puts it on top and
        // moves second.vn to slot 2.
        int secondSlot = titled ? 2 : 1;
        window.editor()->send(QsciScintillaBase::SCI_GOTOPOS, 0);
        type(QStringLiteral("changed "));
        // Removing the folder after typing leaves the document modified with nowhere to write.
        if (document == QStringLiteral("unwritable"))
            QVERIFY(QDir(path(QStringLiteral("sub"))).removeRecursively());
        if (document == QStringLiteral("named"))
            answers_.saveNames = QStringList{named};
        const std::string textBefore = window.editor()->text();
        const QString titleBefore = window.windowTitle();
        answers_.whenAsked = static_cast<SaveChoice>(answer);
        // Queued so that Open and Sample, once allowed, load second.vn.
        answers_.openNames = QStringList{second};
        // Counts the open dialogs shown so far; a stopped action must not show another.
        const qsizetype dialogsBefore = answers_.openStartFolders.size();

        bool closed = false;
        if (action == QStringLiteral("close"))
            closed = window.close();
        else if (action == QStringLiteral("new"))
            window.newDocument();
        else if (action == QStringLiteral("open"))
            window.open();
        else if (action == QStringLiteral("sample"))
            window.openSample();
        else
            window.openRecent(secondSlot);

        // Every row has a modified document, so each action asks exactly once.
        QCOMPARE(answers_.questions, 1);
        QString savedPath = document == QStringLiteral("named") ? named : first; // untitled: first stays as it was
        QCOMPARE(QString::fromStdString(fileBytes(savedPath)), savedText);
        if (!goesOn) {
            QCOMPARE(window.editor()->text(), textBefore);
            QVERIFY(window.document().modified);
            QCOMPARE(window.windowTitle(), titleBefore);
            QCOMPARE(answers_.openStartFolders.size(), dialogsBefore); // no file dialog after Cancel
            QVERIFY(!closed);
        } else if (action == QStringLiteral("close")) {
            QVERIFY(closed);
        } else if (action == QStringLiteral("new")) {
            QCOMPARE(window.editor()->text(), std::string("\nmain()\n{\n\tprint(\"Hello World\");\n}"));
            QCOMPARE(window.windowTitle(), QStringLiteral("Vorn"));
        } else {
            QCOMPARE(window.editor()->text(), std::string("two"));
            QVERIFY(!window.document().modified);
        }
        // Only the failed save of the unwritable file warns.
        QCOMPARE(answers_.warnings.size(), document == QStringLiteral("unwritable") ? 1 : 0);
    }

    // An unmodified document is replaced by New and by Open, and the window closes, all without a
    // single prompt.
    void anUnchangedDocumentIsLeftWithoutAQuestion() {
        QString file = path(QStringLiteral("file.vn"));
        writeFile(file, "one");
        MainWindow& window = start(file);
        window.newDocument();
        answers_.openNames = QStringList{file};
        window.open();
        QVERIFY(window.close());
        QCOMPARE(answers_.questions, 0);
    }

    void saveAsMovesTheDocumentAndTheRecentList() {
        MainWindow& window = start();
        // With no save name queued, the dialog gives an empty name and the document stays
        // untitled.
        window.saveAs(); // cancelled
        QCOMPARE(window.windowTitle(), QStringLiteral("Vorn"));
        // A name with an apostrophe and a dollar sign must be stored exactly as it is.
        QString file = path(QStringLiteral("it's $x.vn"));
        answers_.saveNames = QStringList{file};
        window.saveAs();
        QCOMPARE(window.windowTitle(), QStringLiteral("Vorn - ") + file);
        QCOMPARE(fileBytes(file), std::string("\nmain()\n{\n\tprint(\"Hello World\");\n}"));
        QCOMPARE(recentEntries(), QStringList{QStringLiteral("1 ") + file});
        // Recentfiles/file1 holds the local form of the path.
        QCOMPARE(settingValue("Recentfiles", "file1"), localPath(file));
    }

    void recentFilesKeepSixAndReportDeletedOnes() {
        MainWindow& window = start();
        // Seven Opens, each of a file whose name holds '&'.
        for (int i = 1; i <= 7; ++i) {
            QString file = path(QStringLiteral("f%1&.vn").arg(i));
            writeFile(file, std::to_string(i));
            answers_.openNames = QStringList{file};
            window.open();
        }
        QStringList entries = recentEntries();
        QCOMPARE(entries.size(), 6);
        // Only the newest six stay. A literal '&' shows doubled in menu text, so Qt does not take
        // it as a mnemonic.
        QCOMPARE(entries.first(), QStringLiteral("1 ") + path(QStringLiteral("f7&&.vn")));
        // The list now runs f7, f6, f5, f4, f3, f2, so slot 3 is the deleted f5.
        QFile::remove(path(QStringLiteral("f5&.vn")));
        window.openRecent(3);
        QCOMPARE(answers_.warnings, QStringList{QStringLiteral(" Open file error!")});
        QCOMPARE(recentEntries().size(), 6); // still listed until the next rebuild
        window.openRecent(3);                // its slot is empty now: nothing happens
        QCOMPARE(answers_.warnings.size(), 1);
        // The second menu entry is f6; opening it moves it to the top.
        window.recentMenu()->actions().at(1)->trigger();
        QCOMPARE(window.editor()->text(), std::string("6"));
        QCOMPARE(recentEntries().first(), QStringLiteral("1 ") + path(QStringLiteral("f6&&.vn")));
    }

    void runWritesTheScriptAndOpensATerminal() {
        MainWindow& window = start();
        // A small executable script named Vorn in the program folder, readable and executable by
        // its owner.
        writeFile(programFolder() + QStringLiteral("/Vorn"), "#!/bin/sh\n");
        QFile::setPermissions(programFolder() + QStringLiteral("/Vorn"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        window.run(false); // untitled: Save as is cancelled, nothing runs
        QVERIFY(answers_.started.isEmpty());

        // A name with quotes and $(x) checks that the script text matches runScriptText for the
        // local paths byte for byte.
        QString file = path(QStringLiteral("my 'script' $(x).vn"));
        answers_.saveNames = QStringList{file};
        window.run(false);
        QString script = path(QStringLiteral("runtime/run.sh"));
        QCOMPARE(answers_.started.size(), 1);
        // Recorded as program, arguments, then working folder: TERMINAL's /bin/sh with -e, then
        // /bin/bash and the script, run in the temporary folder.
        QCOMPARE(answers_.started.first(), (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-e"),
                                                        QStringLiteral("/bin/bash"), script, QDir::tempPath()}));
        QCOMPARE(fileBytes(script), runScriptText(localPath(QDir::tempPath()),
                                                  localPath(programFolder() + QStringLiteral("/Vorn")),
                                                  localPath(file)));

        // run(true) wants Vorn32 in the program folder; without it, the warning names it and
        // nothing starts.
        window.run(true); // no Vorn32 beside the editor
        QCOMPARE(answers_.warnings.size(), 1);
        QVERIFY(answers_.warnings.first().contains(QStringLiteral("Vorn32")));

        window.editor()->send(QsciScintillaBase::SCI_SELECTALL);
        window.editor()->send(QsciScintillaBase::SCI_CLEAR);
        window.run(false); // empty editor: nothing happens, not even a save
        QCOMPARE(answers_.started.size(), 1);
        // Nothing was saved, so the cleared text stays modified.
        QVERIFY(window.document().modified);

        qputenv("TERMINAL", "/no/such/terminal");
        // TERMINAL points nowhere and PATH holds only the runtime folder.
        qputenv("PATH", QFile::encodeName(path(QStringLiteral("runtime"))));
        type(QStringLiteral("x"));
        window.run(false);
        QCOMPARE(fileBytes(file), std::string("x")); // saved without asking
        QCOMPARE(answers_.warnings.size(), 2);
        // The file is saved before starting fails, and the failure warning mentions the terminal.
        QVERIFY(answers_.warnings.last().contains(QStringLiteral("terminal")));
        // PATH is set to a fixed list afterwards, not restored to its earlier value.
        qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
    }

    // In "foo Foo foo" the three words start at 0, 4 and 8.
    void findReplaceAndReplaceAll() {
        QString file = path(QStringLiteral("find.vn"));
        writeFile(file, "foo Foo foo");
        MainWindow& window = start(file);
        FindDialog* dialog = window.findDialog();
        window.findNext(); // nothing found yet: F3 does nothing
        QCOMPARE(window.editor()->selectedText(), std::string());

        window.editor()->send(QsciScintillaBase::SCI_GOTOPOS, 5);
        window.showFind();
        QVERIFY(dialog->isVisible());
        // The find dialog opens with Match case on.
        QVERIFY(dialog->matchCase()->isChecked());
        dialog->findEdit()->setText(QStringLiteral("foo"));
        dialog->findNextButton()->click();
        // From position 5, the next "foo" that matches case is at 8.
        QCOMPARE(window.editor()->send(QsciScintillaBase::SCI_GETSELECTIONSTART), 8L);
        dialog->findNextButton()->click(); // wraps to the first one
        QCOMPARE(window.editor()->send(QsciScintillaBase::SCI_GETSELECTIONSTART), 0L);
        window.findNext();
        // F3 repeats the last search from the current selection, moving from 0 to 8.
        QCOMPARE(window.editor()->send(QsciScintillaBase::SCI_GETSELECTIONSTART), 8L);

        dialog->matchCase()->setChecked(false);
        // With Match case off and the caret at 2, the next match is "Foo" at 4.
        window.editor()->send(QsciScintillaBase::SCI_GOTOPOS, 2);
        window.showFind();
        dialog->replaceEdit()->setText(QStringLiteral("bar"));
        dialog->replaceButton()->click(); // selects "Foo": differs in case, stays
        QCOMPARE(window.editor()->text(), std::string("foo Foo foo"));
        dialog->findNextButton()->click();
        // Find next moves to "foo" at 8, which Replace turns into "bar".
        dialog->replaceButton()->click();
        QCOMPARE(window.editor()->text(), std::string("foo Foo bar"));

        dialog->matchCase()->setChecked(true);
        dialog->replaceEdit()->setText(QStringLiteral("foofoo"));
        window.showFind();
        dialog->replaceAllButton()->click(); // its own insertions are never replaced again
        // With Match case back on, only the "foo" at 0 still matches, so "Foo" and "bar" stay.
        QCOMPARE(window.editor()->text(), std::string("foofoo Foo bar"));
        QVERIFY(window.document().modified);

        dialog->reject();
        QVERIFY(dialog->isHidden());
    }

    // The text is two 3000-byte runs of x, the second followed by y. Both runs match the search
    // and become "z", giving "z zy".
    void selectionsLongerThan1024BytesAreComparedWhole() {
        std::string word(3000, 'x');
        QString file = path(QStringLiteral("long.vn"));
        writeFile(file, word + " " + word + "y");
        MainWindow& window = start(file);
        window.showFind();
        window.findDialog()->findEdit()->setText(QString::fromStdString(word));
        window.findDialog()->replaceEdit()->setText(QStringLiteral("z"));
        window.findDialog()->replaceAllButton()->click();
        QCOMPARE(window.editor()->text(), std::string("z zy"));
    }

    void doubleClickPutsTheWordIntoFindWhat() {
        QString file = path(QStringLiteral("click.vn"));
        writeFile(file, "alpha beta gamma");
        MainWindow& window = start(file);
        showAndPaint();
        ScintillaEditor* editor = window.editor();
        // The component selects the word the click hit, then notifies.
        editor->setSelection(6, 10);
        emit editor->SCN_DOUBLECLICK(8, 0, 0);
        QTRY_COMPARE(window.findDialog()->findEdit()->text(), QStringLiteral("beta"));
        // The word fills Find what without showing the dialog.
        QVERIFY(window.findDialog()->isHidden());
    }

    void theSettingsDialogWritesThemeAndFontSize() {
        MainWindow& window = start();
        // Accepts only if the dialog opened with the current values, 12 and Classic; otherwise it
        // rejects, and the later checks fail.
        answers_.dialogHandler = [](QDialog& dialog) {
            auto& settings = dynamic_cast<SettingsDialog&>(dialog);
            if (settings.fontSizeList()->currentText() != QStringLiteral("12") || !settings.classicButton()->isChecked())
                return int(QDialog::Rejected);
            settings.darkButton()->setChecked(true);
            settings.fontSizeList()->setCurrentText(QStringLiteral("16"));
            settings.accept();
            return settings.result();
        };
        window.showSettings();
        QCOMPARE(settingValue("Theme", "fontsize"), std::string("16"));
        QCOMPARE(settingValue("Theme", "style"), std::string("1"));
        ScintillaEditor* editor = window.editor();
        // Style 32 is Scintilla's default style: it takes the new size and, in Dark, a black
        // background.
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETSIZE, 32), 16L);
        // Colours read as 0xBBGGRR, as Scintilla stores them.
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETFORE, 11), 0xFFFFFFL);
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETFORE, 5), 0xFFFF00L); // (0, 255, 255)
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETBACK, 32), 0L);
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETBOLD, 16), 1L);

        answers_.dialogHandler = [](QDialog& dialog) {
            auto& settings = dynamic_cast<SettingsDialog&>(dialog);
            // The second dialog must open with 16 and Dark; switching to Classic must remove every
            // dark colour.
            if (settings.fontSizeList()->currentText() != QStringLiteral("16") || !settings.darkButton()->isChecked())
                return int(QDialog::Rejected);
            settings.classicButton()->setChecked(true);
            settings.accept();
            return settings.result();
        };
        window.showSettings();
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETFORE, 11), 0L); // no dark colour left
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETFORE, 4), 0L);
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETBACK, 32), 0xFFFFFFL);
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETFORE, 16), 0x800080L);
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETBOLD, 16), 1L);

        // The handler answers Rejected when the list shows 12 and -1 otherwise. Neither is
        // Accepted, so nothing is written and the editor keeps size 16.
        QVERIFY(window.settings().setValue("Theme", "fontsize", "25"));
        answers_.dialogHandler = [](QDialog& dialog) {
            auto& settings = dynamic_cast<SettingsDialog&>(dialog);
            return settings.fontSizeList()->currentText() == QStringLiteral("12") ? int(QDialog::Rejected) : -1;
        };
        window.showSettings();
        QCOMPARE(settingValue("Theme", "fontsize"), std::string("25")); // Cancel writes nothing
        QCOMPARE(editor->send(QsciScintillaBase::SCI_STYLEGETSIZE, 32), 16L);
    }

    void typingIndentsNewLinesAndClosingBrackets() {
        QString file = path(QStringLiteral("indent.vn"));
        // An empty file, so the typed text is the whole document.
        writeFile(file, "");
        MainWindow& window = start(file);
        showAndPaint();
        window.editor()->setFocus();
        type(QStringLiteral("    if (x) {"));
        // Return after "{" indents the new line four columns deeper, to 8.
        QTest::keyClick(window.editor()->viewport(), Qt::Key_Return);
        QCoreApplication::processEvents();
        type(QStringLiteral("    y;"));
        QTest::keyClick(window.editor()->viewport(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // The "}" on a line of its own moves back to the indentation of the "if" line.
        type(QStringLiteral("}"));
        QTRY_COMPARE(window.editor()->text(), std::string("    if (x) {\n        y;\n    }"));
        QTest::keyClick(window.editor()->viewport(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // Return copies the four-column indent; Home then puts the caret at column 0, so "}" lands
        // before those spaces.
        QTest::keyClick(window.editor()->viewport(), Qt::Key_Home);
        type(QStringLiteral("}"));
        QTRY_COMPARE(window.editor()->text(), std::string("    if (x) {\n        y;\n    }\n}    "));
        QVERIFY(window.document().modified);
    }

    void restylingDoesNotMarkTheDocumentModified() {
        QString file = path(QStringLiteral("styled.vn"));
        writeFile(file, "// comment\nmain()\n{\n\tprint(\"x\");\n}\n");
        MainWindow& window = start(file);
        showAndPaint();
        // Switching to Dark restyles every line, and restyling must not count as an edit.
        window.editor()->configure(EditorSettings{14, 1});
        QTest::qWait(50);
        QVERIFY(!window.document().modified);
    }

    void keysReachTheCommands() {
        QString file = path(QStringLiteral("keys.vn"));
        writeFile(file, "abc abc");
        MainWindow& window = start(file);
        showAndPaint();
        window.activateWindow();
        window.editor()->setFocus();
        // End puts the caret after "abc abc", so "!" ends the text and Ctrl+S saves it.
        QTest::keyClick(window.editor()->viewport(), Qt::Key_End);
        type(QStringLiteral("!"));
        QTest::keyClick(window.editor()->viewport(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileBytes(file), std::string("abc abc!"));
        QTest::keyClick(window.editor()->viewport(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window.findDialog()->isVisible());
        window.findDialog()->findEdit()->setText(QStringLiteral("abc"));
        // The search starts at the caret, position 8, and wraps to the first "abc" at 0.
        window.findDialog()->findNextButton()->click();
        window.findDialog()->hide();
        window.editor()->setFocus();
        QCOMPARE(window.editor()->send(QsciScintillaBase::SCI_GETSELECTIONSTART), 0L);
        // F3 moves on to the second "abc" at 4.
        QTest::keyClick(window.editor()->viewport(), Qt::Key_F3);
        QCOMPARE(window.editor()->send(QsciScintillaBase::SCI_GETSELECTIONSTART), 4L);
    }

    void menusShowTheirKeysAsShortcuts() {
        MainWindow& window = start();
        // Items listed with an empty QKeySequence must have no shortcut at all.
        const QList<QPair<QString, QKeySequence>> expected = {
            {QStringLiteral("File/Open..."), QKeySequence(QStringLiteral("Ctrl+O"))},
            {QStringLiteral("File/Save"), QKeySequence(QStringLiteral("Ctrl+S"))},
            {QStringLiteral("File/New"), QKeySequence()},
            {QStringLiteral("Edit/Redo"), QKeySequence(QStringLiteral("Ctrl+Y"))},
            {QStringLiteral("Edit/Undo"), QKeySequence(QStringLiteral("Ctrl+Z"))},
            {QStringLiteral("Edit/Copy"), QKeySequence(QStringLiteral("Ctrl+C"))},
            {QStringLiteral("Edit/Cut"), QKeySequence(QStringLiteral("Ctrl+X"))},
            {QStringLiteral("Edit/Paste"), QKeySequence(QStringLiteral("Ctrl+P"))},
            {QStringLiteral("Edit/Delete"), QKeySequence(QStringLiteral("Del"))},
            {QStringLiteral("Edit/Select All"), QKeySequence(QStringLiteral("Ctrl+A"))},
            {QStringLiteral("Edit/Find and Replace"), QKeySequence(QStringLiteral("Ctrl+F"))},
            {QStringLiteral("Edit/Find Next"), QKeySequence(QStringLiteral("F3"))},
            {QStringLiteral("Run/Run"), QKeySequence(QStringLiteral("F5"))},
            {QStringLiteral("Run/Run (32 bit)"), QKeySequence()},
        };
        QMap<QString, QKeySequence> items;
        QStringList mnemonics;
        for (QAction* menuAction : window.menuBar()->actions()) {
            QString title = menuAction->text();
            // Each menu title has exactly one '&'. The letter after it is the mnemonic, and the
            // five must be F, E, R, O and H in menu order.
            QCOMPARE(title.count(QLatin1Char('&')), 1);
            mnemonics << title.mid(title.indexOf(QLatin1Char('&')) + 1, 1).toUpper();
            title.remove(QLatin1Char('&'));
            for (QAction* item : menuAction->menu()->actions()) {
                // No item text may hold two spaces in a row.
                QVERIFY2(!item->text().contains(QStringLiteral("  ")), qPrintable(item->text()));
                // Keyed as "Menu/Item" with every '&' removed, e.g. "File/Open...".
                items.insert(title + QLatin1Char('/') + item->text().remove(QLatin1Char('&')), item->shortcut());
            }
        }
        QCOMPARE(mnemonics, (QStringList{"F", "E", "R", "O", "H"}));
        for (const auto& [item, keys] : expected) {
            QVERIFY2(items.contains(item), qPrintable(item));
            QCOMPARE(items.value(item), keys);
        }
    }

    void lineNumbersFitTheLastLineAndTheFont() {
        QString file = path(QStringLiteral("lines.vn"));
        // Eight newlines make nine lines, so the widest line number has one digit.
        writeFile(file, std::string(8, '\n'));
        MainWindow& window = start(file);
        ScintillaEditor* editor = window.editor();
        auto widthOf = [editor](const char* digits) {
            return editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER, digits);
        };
        // The margin is the text width of as many nines as the last line number has digits, plus 8
        // pixels.
        QCOMPARE(editor->lineNumberWidth() - widthOf("9"), 8L);
        editor->send(QsciScintillaBase::SCI_DOCUMENTEND);
        // 8 + 1186 newlines give 1195 lines, which need four digits.
        editor->replaceSelection(std::string(1186, '\n')); // 1195 lines
        QCOMPARE(editor->send(QsciScintillaBase::SCI_GETLINECOUNT), 1195L);
        QCOMPARE(editor->lineNumberWidth() - widthOf("9999"), 8L);
        long smallFont = editor->lineNumberWidth();
        // A larger font widens the digits, so the margin grows but keeps the 8-pixel padding.
        editor->configure(EditorSettings{20, 0});
        QCOMPARE(editor->lineNumberWidth() - widthOf("9999"), 8L);
        QVERIFY(editor->lineNumberWidth() > smallFont);
        // Loading a one-line text shrinks the margin back to one digit.
        editor->loadText("x");
        QCOMPARE(editor->lineNumberWidth() - widthOf("9"), 8L);
    }

    void theDarkThemeColoursTheMarginAndScrollBars() {
        QString file = path(QStringLiteral("long.vn"));
        // 300 lines, so the vertical scroll bar shows.
        writeFile(file, std::string(300, '\n'));
        MainWindow& window = start(file);
        showAndPaint();
        ScintillaEditor* editor = window.editor();
        // The commonest lightness among the vertical scroll bar's pixels.
        auto scrollBarLightness = [editor] {
            QImage image = editor->verticalScrollBar()->grab().toImage();
            QMap<int, int> counts;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ++counts[image.pixelColor(x, y).lightness()];
            // Ties keep the lower lightness: the map iterates in ascending key order, and only a
            // strictly larger count replaces the choice.
            int commonest = -1;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (commonest < 0 || it.value() > counts.value(commonest))
                    commonest = it.key();
            return commonest;
        };
        // Turns Scintilla's 0xBBGGRR value into a QColor before taking its lightness.
        auto lightness = [](long colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).lightness(); };
        QVERIFY(lightness(editor->send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER)) > 128);
        editor->configure(EditorSettings{12, 1});
        // Dark makes the line-number margin dark, with light digits.
        QVERIFY(lightness(editor->send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER)) < 64);
        QVERIFY(lightness(editor->send(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER)) > 128);
        QCOMPARE(scrollBarLightness(), 40); // as drawn: the groove and the handle
        editor->configure(EditorSettings{12, 0}); // back to Classic: nothing dark is left
        QVERIFY(lightness(editor->send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER)) > 128);
        QVERIFY(scrollBarLightness() > 128);
    }

    void theHorizontalScrollBarShowsOnlyForWideLines() {
        QString narrow = path(QStringLiteral("narrow.vn"));
        QString wide = path(QStringLiteral("wide.vn"));
        writeFile(narrow, "main()\n{\n}\n");
        // One line of more than 400 characters, wider than the window.
        writeFile(wide, "x = \"" + std::string(400, 'w') + "\";\n");
        MainWindow& window = start(narrow);
        showAndPaint();
        QScrollBar* bar = window.editor()->horizontalScrollBar();
        QVERIFY(!bar->isVisible());
        answers_.openNames = QStringList{wide, narrow};
        window.open();
        // QTRY_VERIFY polls, since the bar may change only after later events.
        QTRY_VERIFY(bar->isVisible());
        window.open();
        // Opening the narrow file again hides the bar.
        QTRY_VERIFY(!bar->isVisible());
    }

    void helpLinksAboutAndNewWindow() {
        MainWindow& window = start();
        window.openTutorial();
        window.openWebsite();
        // With no Help settings, both links point to files under docs in the program folder.
        QCOMPARE(answers_.urls.value(0), QUrl::fromLocalFile(programFolder() + QStringLiteral("/docs/tutorial.html")));
        QCOMPARE(answers_.urls.value(1), QUrl::fromLocalFile(programFolder() + QStringLiteral("/docs/index.html")));
        // A stored Help/website address replaces the local index page.
        QVERIFY(window.settings().setValue("Help", "website", "https://example.org/vorn"));
        window.openWebsite();
        QCOMPARE(answers_.urls.value(2), QUrl(QStringLiteral("https://example.org/vorn")));

        QString caption;
        // Captures the About dialog's title when it runs.
        answers_.dialogHandler = [&caption](QDialog& dialog) {
            caption = dialog.windowTitle();
            return int(QDialog::Accepted);
        };
        window.showAbout();
        QCOMPARE(caption, QStringLiteral("About Vorn IDE"));

        window.startNewWindow();
        // Recorded as the application's own executable, with no arguments, started in the program
        // folder.
        QCOMPARE(answers_.started.value(0),
                 (QStringList{QCoreApplication::applicationFilePath(), programFolder()}));
    }
};

// Creates the application object and runs every private slot as a test. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
