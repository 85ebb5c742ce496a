// The rules of a record's scanned documents and vaccines: the dialog by mode, the checks of a
// change and how each change leaves the list.
#include "students/documents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace students;

// The archive is built from the file name, so "dni.pdf" holds "PK-dni.pdf" and a test can tell
// whose bytes a row carries after a change.
DocumentRow stored(const char* description, const char* file, qint64 rowId) {
    return {description, file, QByteArray("PK-") + file, rowId};
}

// The size is a stated number, not the length of the bytes, so a limit can be tried without a real
// file. "PK-new" differs from what stored() builds, which shows whether a change replaced the
// archive.
PickedFile picked(const QString& path, qint64 size = 10) {
    return {path, true, size, QByteArray("PK-new")};
}

TEST(Documents, EmptyListIsNoRowOrOneBlankRow) {
    EXPECT_TRUE(noDocuments({}));
    EXPECT_TRUE(noDocuments({DocumentRow{}}));
    // A description of spaces counts as blank, so this row is treated like a default one.
    EXPECT_TRUE(noDocuments({DocumentRow{"   ", "", {}, 0}}));
    EXPECT_FALSE(noDocuments({stored("DNI", "dni.pdf", 4)}));
    // Two blank rows already count as documents: the exception is for a single blank row.
    EXPECT_FALSE(noDocuments({DocumentRow{}, DocumentRow{}}));
}

TEST(Documents, DialogByMode) {
    struct Case {
        DocumentMode mode;
        const char* caption;
        bool editable, browse, download, apply;
        const char* applyText;
    } cases[] = {
        {DocumentMode::Add, "Alta de Documentación", true, true, false, true, "Grabar"},
        {DocumentMode::Delete, "Baja de Documentación", false, false, true, true, "Borrar"},
        {DocumentMode::Change, "Modificación de Documentación", true, true, true, true, "Grabar"},
        {DocumentMode::Consult, "Consulta de Documentación", false, false, true, false, "Grabar"},
    };
    for (const Case& c : cases) {
        const DocumentDialogLayout l = documentDialogLayout(c.mode);
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(l.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(l.descriptionEditable, c.editable);
        EXPECT_EQ(l.browseVisible, c.browse);
        EXPECT_EQ(l.downloadVisible, c.download);
        EXPECT_EQ(l.applyVisible, c.apply);
        EXPECT_EQ(l.applyText, QString::fromUtf8(c.applyText));
    }
    const std::vector<DocumentRow> list = {stored("DNI", "dni.pdf", 4)};
    // An add starts from fields filled with spaces, 30 and 300 wide, although position 0 points at
    // a stored row whose values must not show up.
    EXPECT_EQ(documentDialogStart(DocumentMode::Add, list, 0).description, QString(30, ' '));
    EXPECT_EQ(documentDialogStart(DocumentMode::Add, list, 0).file, QString(300, ' '));
    EXPECT_EQ(documentDialogStart(DocumentMode::Consult, list, 0).file, "dni.pdf");
    // Position 5 lies past the end of the one-row list, and the dialog must then start empty
    // instead of reading outside it.
    EXPECT_EQ(documentDialogStart(DocumentMode::Change, list, 5).description, QString());
}

TEST(Documents, ChecksInOrder) {
    // A default PickedFile means that no file was chosen. An add refuses it, while a change takes
    // it as keeping the stored file.
    const PickedFile none;
    // The size and the archive stay filled, so the exists flag alone has to cause the refusal.
    PickedFile missing = picked("/tmp/none.pdf");
    missing.exists = false;
    // The file exists and has a size, so the empty archive alone must lead to Unreadable.
    PickedFile unreadable = picked("/tmp/x.pdf");
    unreadable.archive.clear();
    // The size limit is inclusive: 33554432 passes and 33554433 is TooLarge. Names with ñ, ú or €
    // are accepted, while Chinese or Cyrillic letters give NameNotStorable, for a change as well
    // as for an add. A delete passes with a blank description and no file.
    struct Case {
        const char* what;
        DocumentMode mode;
        QString description;
        PickedFile file;
        DocumentRefusal refusal;
    } cases[] = {
        {"blank description", DocumentMode::Add, QString(30, ' '), picked("/tmp/a.pdf"),
         DocumentRefusal::EmptyDescription},
        {"add without a file", DocumentMode::Add, "DNI", none, DocumentRefusal::MissingFile},
        {"add a missing file", DocumentMode::Add, "DNI", missing, DocumentRefusal::MissingFile},
        {"add at the limit", DocumentMode::Add, "DNI", picked("/tmp/a.pdf", 33554432),
         DocumentRefusal::None},
        {"add over the limit", DocumentMode::Add, "DNI", picked("/tmp/a.pdf", 33554433),
         DocumentRefusal::TooLarge},
        {"add unreadable", DocumentMode::Add, "DNI", unreadable, DocumentRefusal::Unreadable},
        {"add a name the column holds", DocumentMode::Add, "DNI",
         picked(QString::fromUtf8("/tmp/Año ñandú €.pdf")), DocumentRefusal::None},
        {"add a name outside the column's set", DocumentMode::Add, "DNI",
         picked(QString::fromUtf8("/tmp/身分証.pdf")), DocumentRefusal::NameNotStorable},
        {"change to a name outside the column's set", DocumentMode::Change, "DNI",
         picked(QString::fromUtf8("/tmp/ок.pdf")), DocumentRefusal::NameNotStorable},
        {"change the description alone", DocumentMode::Change, "DNI", none, DocumentRefusal::None},
        {"change to a missing file", DocumentMode::Change, "DNI", missing,
         DocumentRefusal::MissingFile},
        {"change with a blank description", DocumentMode::Change, "", none,
         DocumentRefusal::EmptyDescription},
        {"delete", DocumentMode::Delete, "", none, DocumentRefusal::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkDocumentChange(c.mode, c.description, c.file), c.refusal) << c.what;
    EXPECT_EQ(documentRefusalText(DocumentRefusal::EmptyDescription),
              "El nombre de lA documentación no puede estar en blanco...");
    EXPECT_EQ(documentRefusalText(DocumentRefusal::MissingFile),
              "No existe el Archivo seleccionado...");
}

TEST(Documents, AddingTheFirstReplacesTheBlankRowAndDeletingTheLastEmptiesTheList) {
    // One blank row is a state that noDocuments() takes as empty, so the first add has to fill it;
    // appending would leave two rows.
    std::vector<DocumentRow> list = {DocumentRow{}};
    // The trailing spaces of the description are cut and the folder is dropped at the backslashes,
    // leaving "DNI frente" and "dni.pdf".
    applyDocumentChange(list, DocumentMode::Add, 0, "DNI frente   ",
                        picked("C:\\Escaneos\\dni.pdf"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].description, "DNI frente");
    EXPECT_EQ(list[0].fileName, "dni.pdf");
    EXPECT_EQ(list[0].archive, "PK-new");
    // An added row keeps rowId 0, unlike the rows made by stored(), which carry 4 and 9.
    EXPECT_EQ(list[0].rowId, 0);

    // The position is 0 again, yet the new row goes to the end: an add does not insert at the
    // position or overwrite the row there.
    applyDocumentChange(list, DocumentMode::Add, 0, "Partida", picked("/home/d/partida.jpg"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].fileName, "partida.jpg");

    // Both deletes use position 0, because removing the first row moves "Partida" up into its
    // place.
    applyDocumentChange(list, DocumentMode::Delete, 0, "", {});
    applyDocumentChange(list, DocumentMode::Delete, 0, "", {});
    // The list ends with no rows at all; the blank row it began with does not come back.
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(noDocuments(list));
    applyDocumentChange(list, DocumentMode::Delete, 0, "", {});  // nothing selected
    EXPECT_TRUE(list.empty());
}

TEST(Documents, ChangingKeepsOrReplacesTheStoredFile) {
    std::vector<DocumentRow> list = {stored("DNI", "dni.pdf", 4), stored("Partida", "p.pdf", 9)};
    // With no picked file the description alone changes; the file name, the archive and the rowId
    // stay as stored.
    applyDocumentChange(list, DocumentMode::Change, 1, "Partida de nacimiento", {});
    EXPECT_EQ(list[1].description, "Partida de nacimiento");
    EXPECT_EQ(list[1].fileName, "p.pdf");
    EXPECT_EQ(list[1].archive, "PK-p.pdf");
    EXPECT_EQ(list[1].rowId, 9);

    // A picked file replaces the name and the archive together, while rowId 9 stays, so the row
    // keeps its identity.
    applyDocumentChange(list, DocumentMode::Change, 1, "Partida", picked("/x/nueva.pdf"));
    EXPECT_EQ(list[1].fileName, "nueva.pdf");
    EXPECT_EQ(list[1].archive, "PK-new");
    EXPECT_EQ(list[1].rowId, 9);
    // The neighbouring row must keep its own bytes when row 1 is changed.
    EXPECT_EQ(list[0].archive, "PK-dni.pdf");
}

TEST(Documents, LongNamesFitTheColumnWithTheirExtension) {
    // The name without its folder has 154 characters, 150 letters and ".pdf". The cut has to come
    // out of the letters, because the extension must survive at exactly the column's width.
    const QString name = storedDocumentName("/x/" + QString(150, 'a') + ".pdf");
    EXPECT_EQ(name.size(), kDocumentNameWidth);
    EXPECT_TRUE(name.endsWith(".pdf"));
    EXPECT_EQ(storedDocumentName("..\\..\\dni.pdf"), "dni.pdf");
}

TEST(Vaccines, ClickTicksOrUnticksThatRowAlone) {
    // A new position is appended, not sorted in: ticking 2 in {1, 3, 5} gives {1, 3, 5, 2}.
    // Unticking keeps the order of the others, and unticking the last one leaves an empty list.
    struct Case {
        QList<int> before;
        int position;
        QList<int> after;
    } cases[] = {
        {{}, 3, {3}},
        {{1, 3, 5}, 3, {1, 5}},
        {{1, 3, 5}, 2, {1, 3, 5, 2}},
        {{5}, 5, {}},
    };
    // Compared as vectors: Qt 6.4 compares two lists of int with memcmp, which is given a null
    // pointer for an empty list that never held anything.
    const auto values = [](const QList<int>& l) { return std::vector<int>(l.begin(), l.end()); };
    for (const Case& c : cases)
        EXPECT_EQ(values(toggleVaccine(c.before, c.position)), values(c.after));
}

}  // namespace
