// The Open and Save As dialogs on the desktop: the song types find their files whatever the case
// of the names; choosing another type gives the typed name that type's extension, and the chosen
// type comes back with the name.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <set>

#include "shell/DesktopQuestions.h"

namespace velmora {
namespace {

TEST(SaveDialog, ChoosingATypeRewritesTheExtension) {
    struct Case {
        const char* typed;
        SaveType type;
        const char* shown;
    };
    const Case cases[] = {
        {"SONG.VSG", SaveType::Midi0, "SONG.mid"},
        {"take.mid", SaveType::Riff1, "take.rmi"},
        {"my.song.rmi", SaveType::Native, "my.song.vsg"},
    };
    const std::string folder = std::filesystem::temp_directory_path().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            if (name && types) {
                // The list shows the types' names, not their patterns.
                for (int i = 0; i < types->count(); ++i)
                    EXPECT_FALSE(types->itemText(i).contains('['))
                        << types->itemText(i).toStdString();
                name->setText(c.typed);
                types->setCurrentIndex(static_cast<int>(c.type));
                emit types->activated(static_cast<int>(c.type));
                shown = name->text().toStdString();
            }
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        DesktopQuestions questions;
        const std::optional<SaveAsChoice> choice =
            questions.AskSaveAsPath(SaveAsRequest{folder, "*.VSG", SaveType::Native});
        EXPECT_EQ(shown, c.shown);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->Type, c.type);
        EXPECT_EQ(std::filesystem::path(choice->Path).filename().string(), c.shown);
    }
}

// The names the open dialog lists in its folder once it has read it.
std::set<std::string> ListedNames(QFileDialog* dialog) {
    std::set<std::string> names;
    auto* list = dialog->findChild<QListView*>("listView");
    if (!list || !list->model()) return names;
    QElapsedTimer waited;
    waited.start();
    // The folder is read in the background; the list settles within moments.
    int lastCount = -1;
    while (waited.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        const int count = list->model()->rowCount(list->rootIndex());
        if (count > 0 && count == lastCount && waited.elapsed() > 300) break;
        lastCount = count;
    }
    QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
        names.insert(model->index(row, 0, list->rootIndex()).data().toString().toStdString());
    return names;
}

TEST(OpenDialog, SongTypesMatchAnyCaseAndAllFilesShowsEveryFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"SONG.VSG", "take.Mid", "old.rmi", "notes.txt", "README"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        int filterIndex;  // 1-based, as the Open command keeps it
        std::set<std::string> listed;
    };
    const Case cases[] = {
        {1, {"SONG.VSG", "take.Mid", "old.rmi"}},
        {2, {"SONG.VSG"}},
        {3, {"take.Mid"}},
        {5, {"SONG.VSG", "take.Mid", "old.rmi", "notes.txt", "README"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filterIndex);
        std::set<std::string> listed;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            listed = ListedNames(dialog);
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(folder.filePath("take.Mid"));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        DesktopQuestions questions;
        const std::optional<OpenChoice> choice =
            questions.AskOpenPath(OpenRequest{folder.path().toStdString(), c.filterIndex});
        EXPECT_EQ(listed, c.listed);
        // The typed path is taken, and the filter in use comes back for the next Open.
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->Path, folder.filePath("take.Mid").toStdString());
        EXPECT_EQ(choice->FilterIndex, c.filterIndex);
    }
}

}  // namespace
}  // namespace velmora
