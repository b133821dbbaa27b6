// The About dialog: the icon, the title, the version, a description, a
// disclaimer, OK, and "System Info..." which starts the system-information
// program named in the registry.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <string>

#include "registry.h"
#include "runtime.h"

namespace vantorel {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // registryPath: the file the registry is read from at each search.
    frmAbout(runtime::Runtime& rt, std::string registryPath, QWidget* owner);

    // Loads the dialog (Form_Load) and shows it modally; returns when it is closed.
    void showModal();

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void StartSysInfo();
    // Reads a value from the registry file, as registry::readKeyValue does:
    // -1 when it was read, 0 when it is missing.
    std::int16_t GetKeyValue(registry::Root keyRoot, const std::string& keyName, const std::string& subKeyRef,
                             std::string& keyVal);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The title, description and disclaimer are black on a light dialog; on a
    // dark palette they take its text colour, so they stay readable.
    void applyInk();

    runtime::Runtime& m_rt;
    std::string m_registryPath;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOK = nullptr;
    QList<QLabel*> m_blackLabels;
    bool m_applyingInk = false;
};

namespace text {
inline constexpr const char* kSysInfoUnavailable = "System Information Is Unavailable At This Time";
}  // namespace text

}  // namespace vantorel
