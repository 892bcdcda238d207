import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The card checkout sheet: waits for the student's card, charges the cart, shows the outcome.
// Its state is RfidCheckoutDialog; this card draws it and forwards the readings.
PosDialogCard {
    id: card
    objectName: "rfidCheckoutSheet"

    property PosState posState
    readonly property alias dialog: dialog

    maxWidth: 460
    leftPadding: NelvoPosApp.spaceSheet
    topPadding: NelvoPosApp.spaceSheet
    rightPadding: NelvoPosApp.spaceSheet
    bottomPadding: NelvoPosApp.spaceDialogFoot

    RfidCheckoutDialog {
        id: dialog
        posState: card.posState
        onCaptureResetRequested: {
            capture.clear()
            capture.forceActiveFocus()
        }
    }
    Component.onDestruction: dialog.close()
    Component.onCompleted: Frames.afterFrame(card, () => capture.forceActiveFocus())

    ColumnLayout {
        width: parent.width
        spacing: NelvoPosApp.spaceLarge

        RfidPulse {
            Layout.alignment: Qt.AlignHCenter
            size: 168
            pulseState: dialog.pulseState
        }
        FadingLabel {
            objectName: "checkoutTitle"
            Layout.fillWidth: true
            text: dialog.title
            key: dialog.titleKey
            pixelSize: NelvoPosApp.typeHeadline
            bold: true
            color: NelvoPosApp.onSurface
        }
        FadingLabel {
            objectName: "checkoutSubtitle"
            Layout.fillWidth: true
            text: dialog.subtitle
            key: dialog.subtitleKey
            color: dialog.phase === RfidCheckoutDialog.Failed ? NelvoPosApp.error : NelvoPosApp.onSurfaceVariant
        }

        Rectangle {
            objectName: "readerChip"
            visible: dialog.phase === RfidCheckoutDialog.Waiting
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: chipRow.implicitWidth + 28
            implicitHeight: 36
            radius: NelvoPosApp.cardRadius
            color: NelvoPosApp.stripFill
            Accessible.role: Accessible.StaticText
            Accessible.name: dialog.statusText
            RowLayout {
                id: chipRow
                anchors.centerIn: parent
                spacing: NelvoPosApp.spaceGap
                Rectangle {
                    implicitWidth: 10
                    implicitHeight: 10
                    radius: NelvoPosApp.radiusDot
                    color: dialog.processing ? NelvoPosApp.busy : NelvoPosApp.success
                }
                Label {
                    objectName: "readerStatus"
                    text: dialog.statusText
                    font.pixelSize: NelvoPosApp.typeBody
                    font.weight: Font.DemiBold
                    color: NelvoPosApp.onSurface
                    Accessible.ignored: true
                }
            }
        }
        RfidCaptureField {
            id: capture
            objectName: "cardCapture"
            visible: dialog.phase === RfidCheckoutDialog.Waiting
            autofocus: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 1
            Accessible.name: "Kart okuyucu"
            onSubmitted: text => dialog.submit(text)
        }

        RowLayout {
            visible: dialog.phase === RfidCheckoutDialog.Succeeded
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceLarge
            StatTile {
                objectName: "spentTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Harcanan"
                value: dialog.spentText
            }
            StatTile {
                objectName: "balanceTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Kalan"
                value: dialog.balanceText
            }
        }

        OutlinedButton {
            objectName: "checkoutCancel"
            visible: dialog.phase === RfidCheckoutDialog.Waiting
            Layout.fillWidth: true
            text: "İptal"
            focusPolicy: Qt.NoFocus
            enabled: !dialog.processing
            Accessible.name: text
            onClicked: PosDialogs.popPosDialog()
        }
        FilledButton {
            objectName: "checkoutDone"
            visible: dialog.phase === RfidCheckoutDialog.Succeeded
            Layout.fillWidth: true
            text: "Tamam"
            focusPolicy: Qt.NoFocus
            Accessible.name: text
            onClicked: PosDialogs.popPosDialog()
        }
        RowLayout {
            visible: dialog.phase === RfidCheckoutDialog.Failed
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceLarge
            OutlinedButton {
                objectName: "checkoutRetry"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Tekrar Dene"
                focusPolicy: Qt.NoFocus
                Accessible.name: text
                onClicked: dialog.retry()
            }
            FilledButton {
                objectName: "checkoutClose"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Kapat"
                focusPolicy: Qt.NoFocus
                Accessible.name: text
                onClicked: PosDialogs.popPosDialog()
            }
        }
    }
}
