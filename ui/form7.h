#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The ROM Information window: what the internal header of one ROM image says. Opened
// modally from the ROM chooser; each opening decodes the file anew.
class Form7 final : public QDialog {
    Q_OBJECT

public:
    // romPath "" (no file clicked yet) gives the failed state: every box disabled.
    explicit Form7(const std::string& romPath, QWidget* parent = nullptr);

    // Moves every open ROM Information window beside the main window.
    static void PlaceBeside(const QWidget& mainWindow);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateWidgets();
    void ShowReport(const std::string& romPath);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* txtRomMakeup = nullptr;
    QLineEdit* txtRomType = nullptr;
    QLineEdit* txtRomSize = nullptr;
    QLineEdit* txtGameName = nullptr;
    QLineEdit* txtCountry = nullptr;
    QLineEdit* txtLicense = nullptr;
    QLineEdit* txtGameVersion = nullptr;
    QPlainTextEdit* txtAdditional = nullptr;
    bool centred_ = false;
};
