pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import NelvoPos

// The return sheet: waits for a card, lists the student's returnable purchases of today, saves
// the return and shows the refund. Its state is ReturnDialog; this card draws it.
PosDialogCard {
    id: card
    objectName: "returnSheet"

    property PosState posState
    // The sales screen: a failed lookup is reported there after the sheet has closed.
    property Item hostContext
    readonly property alias dialog: dialog
    readonly property bool selecting: dialog.phase === ReturnDialog.Selecting

    maxWidth: selecting ? NelvoPosApp.listSheetWidth : NelvoPosApp.sheetWidth
    leftPadding: selecting ? 0 : NelvoPosApp.spaceDialog
    topPadding: selecting ? 0 : NelvoPosApp.spaceDialog
    rightPadding: selecting ? 0 : NelvoPosApp.spaceDialog
    bottomPadding: selecting ? 0 : NelvoPosApp.spacePage
    contentHeight: selecting ? Math.min(windowHeight * 0.86, NelvoPosApp.returnSheetHeight)
                             : other.implicitHeight

    ReturnDialog {
        id: dialog
        posState: card.posState
        onLookupFailed: message => {
            const host = card.hostContext
            PosDialogs.popPosDialog(null, card)
            if (host && host.visible && host.Window.window)
                PosDialogs.showPosAlertDialog(host, "İade Başarısız", message, true, null)
        }
        onCaptureResetRequested: {
            capture.clear()
            Frames.afterFrame(card, () => capture.forceActiveFocus())
        }
    }
    Component.onDestruction: dialog.close()
    Component.onCompleted: Frames.afterFrame(card, () => capture.forceActiveFocus())

    // Waiting for a card, and the saved return.
    ColumnLayout {
        id: other
        visible: !card.selecting
        width: parent.width
        spacing: NelvoPosApp.spaceLarge

        RfidPulse {
            Layout.alignment: Qt.AlignHCenter
            size: dialog.phase === ReturnDialog.Returned ? NelvoPosApp.pulseSizeDone
                                                         : NelvoPosApp.pulseSize
            pulseState: dialog.phase === ReturnDialog.Returned ? RfidPulseCanvas.Success : dialog.pulseState
        }
        PlainLabel {
            objectName: "returnTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: NelvoPosApp.typeHeadline
            font.bold: true
            text: dialog.phase === ReturnDialog.Returned ? "İade Kaydedildi"
                  : dialog.processing ? "Kart okunuyor…" : "İade için Kart Okutun"
        }
        PlainLabel {
            objectName: "returnSubtitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: NelvoPosApp.onSurfaceVariant
            text: dialog.phase === ReturnDialog.Returned ? dialog.studentName
                  : dialog.processing ? "Bugünkü alışverişler getiriliyor"
                                      : "Öğrencinin RFID kartını okuyucuya yaklaştırın"
        }
        RfidCaptureField {
            id: capture
            objectName: "returnCapture"
            visible: dialog.phase === ReturnDialog.Waiting
            autofocus: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 1
            Accessible.name: "Kart okuyucu"
            onSubmitted: text => dialog.lookup(text)
        }
        RowLayout {
            visible: dialog.phase === ReturnDialog.Returned
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceLarge
            StatTile {
                objectName: "refundTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "İade"
                value: dialog.refundLine
            }
            StatTile {
                objectName: "newBalanceTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Yeni bakiye"
                value: dialog.balanceText
            }
        }
        OutlinedButton {
            objectName: "returnCancel"
            visible: dialog.phase === ReturnDialog.Waiting
            Layout.fillWidth: true
            text: "İptal"
            focusPolicy: Qt.NoFocus
            enabled: !dialog.processing
            Accessible.name: text
            onClicked: PosDialogs.popPosDialog()
        }
        FilledButton {
            objectName: "returnDone"
            visible: dialog.phase === ReturnDialog.Returned
            Layout.fillWidth: true
            text: "Tamam"
            focusPolicy: Qt.NoFocus
            Accessible.name: text
            onClicked: PosDialogs.popPosDialog()
        }
    }

    // Choosing the lines.
    ColumnLayout {
        visible: card.selecting
        width: parent.width
        height: card.selecting ? card.height : 0
        spacing: 0

        // Header: the student and the two controls.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: NelvoPosApp.spaceWide
            spacing: NelvoPosApp.spaceLarge
            Rectangle {
                implicitWidth: NelvoPosApp.studentBadgeSize
                implicitHeight: NelvoPosApp.studentBadgeSize
                radius: NelvoPosApp.radiusField
                color: NelvoPosApp.primaryContainer
                Rectangle { // a card
                    anchors.centerIn: parent
                    width: 24
                    height: 17
                    radius: NelvoPosApp.radiusHandle
                    color: "transparent"
                    border.width: 2
                    border.color: NelvoPosApp.primary
                    Rectangle { x: 3; y: 4; width: 18; height: 2; color: NelvoPosApp.primary }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                PlainLabel {
                    objectName: "returnStudent"
                    Layout.fillWidth: true
                    text: dialog.studentName
                    font.pixelSize: NelvoPosApp.typeTitle
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                PlainLabel {
                    objectName: "returnClassLine"
                    Layout.fillWidth: true
                    text: dialog.classLine
                    color: NelvoPosApp.onSurfaceVariant
                    font.pixelSize: NelvoPosApp.typeFootnote
                    elide: Text.ElideRight
                }
            }
            Button {
                id: rescan
                objectName: "returnRescan"
                text: "Yeniden Okut"
                flat: true
                focusPolicy: Qt.NoFocus
                enabled: !dialog.processing
                font.capitalization: Font.MixedCase
                Accessible.name: text
                Accessible.onPressAction: if (rescan.enabled) rescan.clicked()
                onClicked: dialog.backToScan()
                contentItem: PlainLabel {
                    text: rescan.text
                    font: rescan.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: rescan.enabled ? rescan.Material.foreground : rescan.Material.hintTextColor
                }
            }
            RoundIconButton {
                objectName: "returnCloseIcon"
                iconName: "close"
                hint: "Kapat"
                ink: NelvoPosApp.onSurfaceVariant
                enabled: !dialog.processing
                onClicked: PosDialogs.popPosDialog()
            }
        }

        // Balance strip.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: NelvoPosApp.spaceWide
            Layout.rightMargin: NelvoPosApp.spaceWide
            implicitHeight: NelvoPosApp.balanceStripHeight
            radius: NelvoPosApp.radiusField
            color: NelvoPosApp.stripFill
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: NelvoPosApp.spaceXLarge
                anchors.rightMargin: NelvoPosApp.spaceXLarge
                Rectangle { // a wallet
                    implicitWidth: 20
                    implicitHeight: 15
                    radius: NelvoPosApp.radiusHandle
                    color: "transparent"
                    border.width: 2
                    border.color: NelvoPosApp.primary
                    Rectangle { x: 12; y: 5; width: 6; height: 5; radius: NelvoPosApp.radiusMark; color: NelvoPosApp.primary }
                }
                PlainLabel { text: "Güncel bakiye"; font.pixelSize: NelvoPosApp.typeBody }
                Item { Layout.fillWidth: true }
                PlainLabel {
                    objectName: "returnBalance"
                    text: dialog.balanceText
                    font.pixelSize: NelvoPosApp.typeSubtitle
                    font.bold: true
                    color: NelvoPosApp.primary
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: NelvoPosApp.spaceWide
            Layout.rightMargin: NelvoPosApp.spaceWide
            Layout.topMargin: NelvoPosApp.spaceXLarge
            Layout.bottomMargin: NelvoPosApp.spaceGap
            PlainLabel { text: "Bugünkü ürünler"; font.bold: true; font.pixelSize: NelvoPosApp.typeBody }
            Item { Layout.fillWidth: true }
            PlainLabel { text: "İade edilecekleri seçin"; color: NelvoPosApp.onSurfaceVariant; font.pixelSize: NelvoPosApp.typeFootnote }
        }

        ListView {
            id: lineList
            objectName: "returnLines"
            visible: count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: NelvoPosApp.spaceWide
            Layout.rightMargin: NelvoPosApp.spaceWide
            clip: true
            spacing: NelvoPosApp.spaceGap
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.lines
            delegate: ReturnLineTile {
                width: lineList.width
                onToggled: dialog.toggle(index)
                onChecked: on => dialog.setSelected(index, on)
                onMinus: dialog.minus(index)
                onPlus: dialog.plus(index)
            }
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        Rectangle {
            objectName: "noReturnLines"
            visible: lineList.count === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: NelvoPosApp.spaceWide
            Layout.rightMargin: NelvoPosApp.spaceWide
            radius: NelvoPosApp.tileRadius
            color: "transparent"
            border.width: 1
            border.color: NelvoPosApp.listEdge
            PlainLabel {
                anchors.centerIn: parent
                text: "Bugün iade edilebilir ürün yok."
                color: NelvoPosApp.onSurfaceVariant
            }
        }

        PlainLabel {
            objectName: "returnError"
            visible: dialog.errorMessage !== ""
            Layout.fillWidth: true
            Layout.leftMargin: NelvoPosApp.spaceWide
            Layout.rightMargin: NelvoPosApp.spaceWide
            Layout.topMargin: NelvoPosApp.spaceGap
            text: dialog.errorMessage
            color: NelvoPosApp.error
            wrapMode: Text.WordWrap
            font.weight: Font.DemiBold
        }

        // Footer.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: NelvoPosApp.spaceWide
            spacing: NelvoPosApp.spaceLarge
            ColumnLayout {
                spacing: 0
                PlainLabel { text: "İade tutarı"; color: NelvoPosApp.onSurfaceVariant; font.pixelSize: NelvoPosApp.typeFootnote }
                PlainLabel {
                    objectName: "returnTotal"
                    text: Format.money(dialog.selectedTotal)
                    font.pixelSize: NelvoPosApp.typeHeadlineLarge
                    font.bold: true
                    color: NelvoPosApp.onSurface
                }
            }
            Item { Layout.fillWidth: true }
            OutlinedButton {
                objectName: "returnClose"
                text: "Kapat"
                focusPolicy: Qt.NoFocus
                enabled: !dialog.processing
                Accessible.name: text
                onClicked: PosDialogs.popPosDialog()
            }
            FilledButton {
                objectName: "returnSave"
                text: dialog.processing ? "Kaydediliyor…" : "İadeyi Kaydet"
                focusPolicy: Qt.NoFocus
                enabled: dialog.canSave
                leftPadding: NelvoPosApp.spacePage
                rightPadding: NelvoPosApp.spacePage
                Accessible.name: text
                onClicked: dialog.save()
            }
        }
    }
}
