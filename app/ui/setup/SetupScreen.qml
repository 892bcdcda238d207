import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import NelvoPos

// Pairs the terminal with its six-digit setup code; a canteen without an account can apply.
Item {
    id: screen
    objectName: "setupScreen"

    readonly property bool wide: Window.width >= 900

    // A soft diagonal gradient of pale greens.
    Item {
        anchors.fill: parent
        clip: true
        Rectangle {
            anchors.centerIn: parent
            width: Math.hypot(parent.width, parent.height)
            height: width
            rotation: -45
            gradient: Gradient {
                GradientStop { position: 0.0; color: NelvoPosApp.setupTop }
                GradientStop { position: 0.55; color: NelvoPosApp.setupMiddle }
                GradientStop { position: 1.0; color: NelvoPosApp.setupBottom }
            }
        }
    }

    function submit() {
        const code = codeField.text.trim()
        if (!SetupCode.complete(code))
            return
        AuthState.startActivate(code)
    }

    // Wide: the introduction and the card side by side.
    RowLayout {
        id: wideRow
        visible: screen.wide
        anchors.centerIn: parent
        height: Math.min(implicitHeight, parent.height - 48)
        spacing: NelvoPosApp.spaceSheet

        // Each of the two takes at most half of the row; the pair is centred in the window.
        readonly property real available: Math.min(NelvoPosApp.setupRowWidth, parent.width - 80)
        readonly property real heroWidth: (available - spacing) / 2
        readonly property real slotWidth: Math.min(NelvoPosApp.setupCardWidth, heroWidth)
        width: heroWidth + spacing + slotWidth

        HeroPanel {
            visible: screen.wide
            Layout.preferredWidth: wideRow.heroWidth
            Layout.alignment: Qt.AlignVCenter
        }
        Item {
            id: wideSlot
            Layout.preferredWidth: wideRow.slotWidth
            Layout.preferredHeight: card.implicitHeight
            Layout.alignment: Qt.AlignVCenter
        }
    }

    // Narrow: the card alone, scrolling.
    Flickable {
        id: narrowScroll
        visible: !screen.wide
        anchors.fill: parent
        anchors.margins: NelvoPosApp.spacePage
        contentWidth: width
        contentHeight: Math.max(height, card.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Item {
            id: narrowSlot
            width: Math.min(NelvoPosApp.setupCardWidth, narrowScroll.width)
            height: Math.max(narrowScroll.height, card.implicitHeight)
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }

    Rectangle {
        id: card
        objectName: "setupCard"
        parent: screen.wide ? wideSlot : narrowSlot
        width: parent.width
        anchors.centerIn: parent
        implicitHeight: cardColumn.implicitHeight + 56
        height: implicitHeight
        radius: NelvoPosApp.radiusSheet
        color: NelvoPosApp.paper
        border.color: NelvoPosApp.cardEdge

        ColumnLayout {
            id: cardColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: NelvoPosApp.spaceSheet
            spacing: NelvoPosApp.spaceXLarge

            BrandLogo {
                objectName: "cardLogo"
                visible: !screen.wide
                Layout.preferredHeight: NelvoPosApp.setupLogoHeight
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter
            }
            PlainLabel {
                Layout.fillWidth: true
                text: "Cihaz kurulumu"
                font.pixelSize: NelvoPosApp.typeDisplaySmall
                font.bold: true
                color: NelvoPosApp.onPrimaryContainer
            }
            PlainLabel {
                Layout.fillWidth: true
                text: "Kurulum için size tanımlanan 6 haneli kodu girin. Uygulama silinmediği sürece tekrar sorulmaz."
                color: NelvoPosApp.onSurfaceVariant
                wrapMode: Text.WordWrap
            }
            PlainLabel {
                text: "Kurulum kodu"
                color: codeField.activeFocus ? NelvoPosApp.primary : NelvoPosApp.onSurfaceVariant
                font.pixelSize: NelvoPosApp.typeFootnote
            }
            TextField {
                id: codeField
                objectName: "setupCode"
                Accessible.name: "Kurulum kodu"
                Layout.fillWidth: true
                Layout.preferredHeight: NelvoPosApp.codeFieldHeight
                focus: true
                // Shown while empty, also with the focus.
                PlainLabel {
                    anchors.centerIn: parent
                    visible: codeField.text === ""
                    text: "••••••"
                    font.pixelSize: NelvoPosApp.typeDisplay
                    font.letterSpacing: NelvoPosApp.codeTracking
                    color: NelvoPosApp.outline
                }
                horizontalAlignment: TextInput.AlignHCenter
                font.pixelSize: NelvoPosApp.typeDisplay
                font.bold: true
                font.letterSpacing: NelvoPosApp.codeTracking
                inputMethodHints: Qt.ImhDigitsOnly
                topInset: 0
                bottomInset: 0
                background: Rectangle {
                    radius: NelvoPosApp.radiusControl
                    color: NelvoPosApp.paper
                    border.width: codeField.activeFocus ? 2 : 1
                    border.color: codeField.activeFocus ? NelvoPosApp.primary : NelvoPosApp.outline
                }
                // Digits only, at most six; the sixth one pairs at once.
                onTextEdited: {
                    const digits = SetupCode.filter(text)
                    if (digits !== text)
                        text = digits
                    if (text.length === 6)
                        screen.submit()
                }
                onAccepted: screen.submit()
                Component.onCompleted: forceActiveFocus()
            }
            // The error's line is kept free when there is none, so the card does not move when
            // one appears.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(errorLine.implicitHeight, errorMetrics.height)
                FontMetrics { id: errorMetrics; font: errorLine.font }
                PlainLabel {
                    id: errorLine
                    objectName: "setupError"
                    width: parent.width
                    visible: AuthState.error !== ""
                    text: AuthState.error
                    color: NelvoPosApp.error
                    wrapMode: Text.WordWrap
                }
            }
            FilledButton {
                objectName: "setupSubmit"
                Layout.fillWidth: true
                Layout.preferredHeight: NelvoPosApp.submitHeight
                text: AuthState.loading ? "" : "Kurulumu tamamla"
                enabled: !AuthState.loading
                onClicked: screen.submit()
                BusyIndicator {
                    objectName: "setupBusy"
                    anchors.centerIn: parent
                    width: NelvoPosApp.buttonSpinnerSize
                    height: NelvoPosApp.buttonSpinnerSize
                    visible: AuthState.loading
                    running: visible
                    Material.accent: NelvoPosApp.onPrimary
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: NelvoPosApp.spaceSmall
                Layout.bottomMargin: NelvoPosApp.spaceSmall
                height: 1
                color: NelvoPosApp.divider
            }
            PlainLabel {
                Layout.fillWidth: true
                text: "Henüz kantin hesabınız yok mu?"
                horizontalAlignment: Text.AlignHCenter
                color: NelvoPosApp.onSurfaceVariant
                font.weight: Font.DemiBold
            }
            OutlinedButton {
                objectName: "applyButton"
                Layout.fillWidth: true
                text: "Kantin başvurusu yap"
                // Reached by Tab; a tap leaves the keyboard with the code field, and it goes
                // back there afterwards.
                focusPolicy: Qt.TabFocus
                // The screen may be gone by the time the sheet closes (a pairing from elsewhere).
                onClicked: DemoRequestSheet.showDemoRequestSheet(screen, () => {
                    if (codeField)
                        codeField.forceActiveFocus()
                })
            }
        }
    }
}
