import QtQuick
import NelvoPos

// The invisible input of a keyboard-wedge reader: collects one burst of keys and hands the
// whole text over, untrimmed, on Enter. It never clears itself (the owner does), draws
// nothing, and keeps the on-screen keyboard away.
TextInput {
    id: field
    objectName: "rfidCaptureField"

    // Takes the focus by itself after the first frame.
    property bool autofocus: false
    // One reading, as typed.
    signal submitted(string text)

    width: 1
    height: 1
    padding: 0
    color: "transparent"
    selectionColor: "transparent"
    selectedTextColor: "transparent"
    font.pixelSize: NelvoPosApp.typeCapture
    cursorVisible: false
    cursorDelegate: Item {}
    selectByMouse: false
    persistentSelection: false
    activeFocusOnPress: false
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhNoTextHandles
                      | Qt.ImhNoEditMenu

    Accessible.role: Accessible.EditableText
    Accessible.name: "Okuyucu girişi"

    onAccepted: field.submitted(field.text)
    onActiveFocusChanged: field.hideKeyboard()

    // Holds the focus and keeps the on-screen keyboard hidden.
    function ensureFocus() {
        if (!field.Window.window)
            return
        if (!field.activeFocus)
            field.forceActiveFocus()
        Qt.inputMethod.hide()
    }

    function hideKeyboard() {
        if (field.activeFocus)
            Qt.inputMethod.hide()
    }

    // Above the input's own mouse handling, so a tap never selects or places a caret.
    MouseArea {
        anchors.fill: parent
        onPressed: field.ensureFocus()
    }

    Component.onCompleted: {
        if (field.autofocus)
            Frames.afterFrame(field, () => field.ensureFocus())
    }
}
