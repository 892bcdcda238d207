import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// A labelled, outlined text input with its message under it.
ColumnLayout {
    id: field
    property string label
    property alias hint: input.placeholderText
    property alias text: input.text
    property alias inputMethodHints: input.inputMethodHints
    property string problem
    property int lines: 1
    readonly property alias input: input
    signal edited()

    spacing: 4
    Label {
        text: field.label
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: NelvoPosApp.onSurfaceVariant
    }
    TextArea {
        id: input
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(48, field.lines * 22 + 24)
        wrapMode: field.lines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
        topInset: 0
        bottomInset: 0
        leftPadding: 12
        rightPadding: 12
        topPadding: 13
        background: Rectangle {
            radius: 10
            border.width: input.activeFocus ? 2 : 1
            border.color: field.problem !== "" ? NelvoPosApp.error
                          : input.activeFocus ? NelvoPosApp.primary : NelvoPosApp.outline
        }
        Keys.onReturnPressed: event => { if (field.lines === 1) event.accepted = true; else event.accepted = false }
        onTextChanged: field.edited()
    }
    Label {
        visible: field.problem !== ""
        text: field.problem
        color: NelvoPosApp.error
        font.pixelSize: 12
    }
}
