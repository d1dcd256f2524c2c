// The Save As dialog on the desktop: choosing another type gives the typed name that type's
// extension, and the chosen type comes back with the name.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace velmora
