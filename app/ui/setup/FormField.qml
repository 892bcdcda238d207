import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// A labelled, outlined text input with its message under it.
ColumnLayout {
    id: field
    // Beside a field that shows its message, this one stays at the top of its row.
    Layout.alignment: Qt.AlignTop
    property string label
    property alias hint: input.placeholderText
    property alias text: input.text
    property alias inputMethodHints: input.inputMethodHints
    property string problem
    property int lines: 1
    readonly property alias input: input
    signal edited()

    spacing: NelvoPosApp.spaceXSmall
    PlainLabel {
        text: field.label
        font.pixelSize: NelvoPosApp.typeFootnote
        font.weight: Font.DemiBold
        color: NelvoPosApp.onSurfaceVariant
    }
    TextArea {
        id: input
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(NelvoPosApp.fieldHeight, field.lines * 22 + 24)
        wrapMode: field.lines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
        placeholderTextColor: NelvoPosApp.placeholder
        topInset: 0
        bottomInset: 0
        leftPadding: NelvoPosApp.spaceLarge
        rightPadding: NelvoPosApp.spaceLarge
        topPadding: NelvoPosApp.spaceFieldTop
        background: Rectangle {
            radius: NelvoPosApp.radiusControl
            border.width: input.activeFocus ? 2 : 1
            border.color: field.problem !== "" ? NelvoPosApp.error
                          : input.activeFocus ? NelvoPosApp.primary : NelvoPosApp.outline
        }
        // Tab and Shift+Tab move between the fields in reading order; they never type.
        Keys.onTabPressed: event => {
            input.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            event.accepted = true
        }
        Keys.onBacktabPressed: event => {
            input.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            event.accepted = true
        }
        Keys.onReturnPressed: event => { event.accepted = field.lines === 1 }
        Keys.onEnterPressed: event => { event.accepted = field.lines === 1 }
        // A single line takes no line break or tab, typed or pasted.
        onTextChanged: {
            if (field.lines === 1 && /[\r\n\t]/.test(text)) {
                const caret = cursorPosition
                const clean = text.replace(/\r\n|[\r\n\t]/g, " ")
                text = clean
                cursorPosition = Math.min(caret, clean.length)
                return
            }
            field.edited()
        }
    }
    PlainLabel {
        visible: field.problem !== ""
        text: field.problem
        color: NelvoPosApp.error
        font.pixelSize: NelvoPosApp.typeCaption
    }
}
