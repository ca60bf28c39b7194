# The settings page of the home form and the settings panel of the main form, with what they share.
list(APPEND APP_SOURCES
    screens/settings/settingstexts.h screens/settings/settingstexts.cpp
    screens/settings/settingssequences.h screens/settings/settingssequences.cpp
    screens/settings/settingspagecontroller.h screens/settings/settingspagecontroller.cpp
    screens/settings/settingscontroller.h screens/settings/settingscontroller.cpp
    screens/settings/settingspanelcontroller.h screens/settings/settingspanelcontroller.cpp
)
set_source_files_properties(screens/settings/SettingsIcons.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND APP_QML_FILES
    screens/settings/SettingsScreen.qml
    screens/settings/SettingsPanelScreen.qml
    screens/settings/SettingsIcons.qml
    screens/settings/SettingsSection.qml
    screens/settings/SettingsRow.qml
    screens/settings/SettingsSwitchRow.qml
    screens/settings/SettingsInfoRow.qml
    screens/settings/SettingsTile.qml
    screens/settings/SettingsDialogFrame.qml
    screens/settings/SettingsNoteBox.qml
    screens/settings/SettingsCopyRow.qml
    screens/settings/LossPreventionDialog.qml
    screens/settings/ShareDialog.qml
    screens/settings/SourceDialog.qml
)
