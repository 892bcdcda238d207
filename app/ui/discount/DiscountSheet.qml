import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The discount sheet: a percentage or an amount on the whole cart, with a note. Its rules are
// DiscountDialog; this card draws it and forwards input.
PosDialogCard {
    id: card
    objectName: "discountSheet"

    property PosState posState
    readonly property alias dialog: dialog
    readonly property alias valueField: valueField

    maxWidth: NelvoPosApp.sheetWidth

    DiscountDialog {
        id: dialog
        posState: card.posState
    }

    function apply() {
        if (dialog.apply())
            PosDialogs.popPosDialog(null, card)
    }

    Component.onCompleted: Frames.afterFrame(card, () => valueField.forceActiveFocus())

    ColumnLayout {
        width: parent.width
        spacing: NelvoPosApp.spaceLarge

        PlainLabel {
            Layout.fillWidth: true
            text: "İndirim uygula"
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: NelvoPosApp.typeHeadline
            font.bold: true
            color: NelvoPosApp.onPrimaryContainer
            Accessible.role: Accessible.Heading
        }
        PlainLabel {
            Layout.fillWidth: true
            text: "Sepet toplamına yüzde veya tutar indirimi ekleyin."
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: NelvoPosApp.onSurfaceVariant
        }
        PlainLabel {
            objectName: "discountSubtotal"
            Layout.fillWidth: true
            text: "Ara toplam: " + Format.money(card.posState ? card.posState.subtotal : 0)
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: NelvoPosApp.typeSubtitle
            font.bold: true
            color: NelvoPosApp.primary
        }

        Rectangle {
            objectName: "discountError"
            visible: dialog.valueError !== ""
            Layout.fillWidth: true
            implicitHeight: errorText.implicitHeight + 20
            radius: NelvoPosApp.radiusControl
            color: NelvoPosApp.errorContainer
            border.width: 1
            border.color: NelvoPosApp.tint(NelvoPosApp.error, 0.3)
            Accessible.role: Accessible.AlertMessage
            Accessible.name: dialog.valueError
            PlainLabel {
                id: errorText
                objectName: "discountErrorText"
                anchors.fill: parent
                anchors.margins: NelvoPosApp.spaceMedium
                text: dialog.valueError
                wrapMode: Text.WordWrap
                color: NelvoPosApp.error
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceMedium
            TypeTab {
                objectName: "percentTab"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Yüzde (%)"
                selected: dialog.type === Discount.Percent
                onClicked: dialog.type = Discount.Percent
            }
            TypeTab {
                objectName: "amountTab"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Tutar (₺)"
                selected: dialog.type === Discount.Amount
                onClicked: dialog.type = Discount.Amount
            }
        }

        PlainLabel {
            objectName: "valueLabel"
            text: dialog.type === Discount.Percent ? "İndirim yüzdesi" : "İndirim tutarı (₺)"
            font.weight: Font.DemiBold
        }
        TextField {
            id: valueField
            objectName: "discountValue"
            Layout.fillWidth: true
            Layout.preferredHeight: NelvoPosApp.discountFieldHeight
            text: dialog.value
            placeholderText: dialog.type === Discount.Percent ? "Örn: 10" : "Örn: 25"
            placeholderTextColor: NelvoPosApp.placeholder
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            selectByMouse: true
            font.pixelSize: NelvoPosApp.typeTitleSmall
            leftPadding: NelvoPosApp.spaceXLarge
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            topInset: 0
            bottomInset: 0
            Accessible.role: Accessible.EditableText
            Accessible.name: dialog.type === Discount.Percent ? "İndirim yüzdesi" : "İndirim tutarı (₺)"
            background: Rectangle {
                radius: NelvoPosApp.radiusField
                color: NelvoPosApp.paper
                border.width: valueField.activeFocus ? 2 : 1
                border.color: valueField.activeFocus ? NelvoPosApp.primary : NelvoPosApp.outline
            }
            // Only digits, "." and ","; whatever else is typed or pasted is dropped here.
            onTextChanged: {
                const kept = dialog.valueCharacters(text)
                if (kept !== text) {
                    const caret = Math.max(0, cursorPosition - (text.length - kept.length))
                    text = kept
                    cursorPosition = Math.min(caret, kept.length)
                }
                dialog.value = kept
            }
            onAccepted: card.apply()
        }

        PlainLabel {
            text: "Not (isteğe bağlı)"
            font.weight: Font.DemiBold
        }
        TextField {
            id: noteField
            objectName: "discountNote"
            Layout.fillWidth: true
            Layout.preferredHeight: NelvoPosApp.discountFieldHeight
            text: dialog.note
            placeholderText: "Örn: ikram, kampanya"
            placeholderTextColor: NelvoPosApp.placeholder
            maximumLength: 255
            selectByMouse: true
            font.pixelSize: NelvoPosApp.typeSubtitle
            leftPadding: NelvoPosApp.spaceXLarge
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            topInset: 0
            bottomInset: 0
            Accessible.role: Accessible.EditableText
            Accessible.name: "Not (isteğe bağlı)"
            background: Rectangle {
                radius: NelvoPosApp.radiusField
                color: NelvoPosApp.paper
                border.width: noteField.activeFocus ? 2 : 1
                border.color: noteField.activeFocus ? NelvoPosApp.primary : NelvoPosApp.outline
            }
            onTextChanged: dialog.note = text
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: NelvoPosApp.spaceXSmall
            spacing: NelvoPosApp.spaceLarge
            OutlinedButton {
                objectName: "discountCancel"
                // The keyboard stays in the value field.
                focusPolicy: Qt.NoFocus
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Vazgeç"
                Accessible.name: text
                onClicked: PosDialogs.popPosDialog()
            }
            FilledButton {
                objectName: "discountApply"
                focusPolicy: Qt.NoFocus
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Uygula"
                Accessible.name: text
                onClicked: card.apply()
            }
        }
    }
}
