set_source_files_properties(ui/Theme.qml ui/Icons.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND APP_QML_FILES
    ui/Theme.qml
    ui/Main.qml
    ui/BrandBadge.qml
    ui/PageHeader.qml
    ui/MessageBarView.qml
    ui/AppDialog.qml
    ui/SvgIcon.qml
    ui/LineGlyph.qml
    ui/LineIcon.qml
    ui/Icons.qml
    ui/FocusRing.qml
    ui/TapButton.qml
    ui/ChoiceButton.qml
    ui/TabChoice.qml
    ui/RowButton.qml
    ui/SubmitButton.qml
    ui/FormField.qml
    ui/DialogButton.qml
    ui/BlueGradient.qml
    ui/PopupFocus.qml
    ui/PageFocus.qml
    ui/PopupFrame.qml
    ui/BackButton.qml
)
list(APPEND APP_SOURCES
    ui/messagebar.h ui/messagebar.cpp
    ui/dialogservice.h ui/dialogservice.cpp
    ui/keyboardnavigation.h ui/keyboardnavigation.cpp
    ui/announcer.h ui/announcer.cpp
)
