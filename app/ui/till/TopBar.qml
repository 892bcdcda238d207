import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The sales screen's top bar: logo, connection dot, the queued and refused sales' pills (each
// opens the pending-sales sheet), name, "Gün sonu", "İade Al", "Ürünler". It gives way on a narrow window,
// never the screen under it: the name pill elides first, the buttons tighten at the compact
// width, and when one row cannot hold everything the pills and the name go to a second row.
ColumnLayout {
    id: bar
    objectName: "topBar"

    property string name
    property bool online: true
    property int pendingCount: 0
    property int refusedCount: 0
    // The compact width class: tighter gaps and buttons.
    property bool compact: false
    // The width the bar will get, known before it is laid out (see coreWidth).
    property real room: width
    signal catalogRequested()
    signal pendingRequested()
    signal returnRequested()
    signal dayEndRequested()
    // Not while a cash sale waits for its answer: it would be counted in neither day.
    property bool dayEndEnabled: true

    readonly property int gap: compact ? NelvoPosApp.spaceGap : NelvoPosApp.spaceLarge
    // The name pill never shrinks below this in the first row.
    readonly property int nameMinimum: 80
    // The logo, the dot, the spacer and the two buttons. Measured from the texts, never from
    // sizes that the row's own layout pass settles: a form that changed in the middle of that
    // pass would leave items where the pass put them.
    readonly property real coreWidth: logo.Layout.preferredWidth + bar.gap
        + NelvoPosApp.statusDotSize + bar.gap + bar.gap
        + (dayEndInPill ? 0 : buttonWidth(dayEndButton, dayEndMetrics) + bar.gap)
        + buttonWidth(returnButton, returnMetrics) + bar.gap
        + buttonWidth(catalogButton, catalogMetrics)
    function buttonWidth(button, metrics) {
        return Math.max(NelvoPosApp.minTouchSize,
                        Math.ceil(metrics.advanceWidth) + button.leftPadding + button.rightPadding)
    }
    TextMetrics { id: dayEndMetrics; font: dayEndButton.font; text: dayEndButton.text }
    TextMetrics { id: returnMetrics; font: returnButton.font; text: returnButton.text }
    TextMetrics { id: catalogMetrics; font: catalogButton.font; text: catalogButton.text }
    // One row with the pills in their long or short form, the name pill at its smallest.
    function rowWidth(shortened) {
        return coreWidth
            + (pendingCount > 0 ? (shortened ? queuePill.shortWidth : queuePill.fullWidth) + gap : 0)
            + (refusedCount > 0 ? (shortened ? refusedPill.shortWidth : refusedPill.fullWidth) + gap : 0)
            + (name !== "" ? nameMinimum + gap : 0)
    }
    // Long pills while they fit, then short ones, then a second row for the pills and the name;
    // the logo gives way last, when the first row cannot hold it beside the buttons.
    // Until the window has its width the bar takes its widest form: the forms then change only
    // on a window that is really narrow (a row's layout misses children shown after it ran).
    readonly property bool measured: room > 0
    readonly property bool shortPills: measured && room < rowWidth(false)
    readonly property bool twoRows: measured && room < rowWidth(true)
    // "Gün sonu" behind the name pill on a compact window, once its width is known.
    readonly property bool dayEndInPill: measured && compact && name !== ""
    readonly property bool logoShown: !measured || room >= coreWidth
    readonly property bool secondRowShown: twoRows && (pendingCount > 0 || refusedCount > 0
                                                       || name !== "")

    spacing: NelvoPosApp.spaceGap

    component Pill: StatusPill {
        Layout.alignment: Qt.AlignVCenter
        onClicked: bar.pendingRequested()
    }
    component QueuePill: Pill {
        objectName: "queuePill"
        text: "Kuyruk: " + bar.pendingCount
        shortText: String(bar.pendingCount)
        iconName: "schedule"
    }
    component RefusedPill: Pill {
        objectName: "refusedPill"
        text: "Reddedilen: " + bar.refusedCount
        shortText: String(bar.refusedCount)
        iconName: "error"
        fill: NelvoPosApp.errorContainer
        ink: NelvoPosApp.error
        edge: NelvoPosApp.error
    }
    component NamePill: Rectangle {
        objectName: "namePill"
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        Layout.minimumWidth: bar.nameMinimum
        // Whole pixels: the row rounds the pill's width, and a fraction less than the text
        // needs would elide a short name.
        Layout.preferredWidth: Math.min(260, Math.ceil(nameLabel.implicitWidth) + 28)
        Layout.maximumWidth: Layout.preferredWidth
        implicitHeight: bar.dayEndInPill ? NelvoPosApp.touchTarget : NelvoPosApp.namePillHeight
        radius: NelvoPosApp.radiusDialog
        color: pillTap.pressed ? NelvoPosApp.primaryPressed : NelvoPosApp.paper
        border.width: 1
        border.color: bar.dayEndInPill ? NelvoPosApp.primary : NelvoPosApp.pillEdge
        Accessible.role: bar.dayEndInPill ? Accessible.Button : Accessible.StaticText
        Accessible.name: bar.name
        Accessible.description: bar.dayEndInPill ? "Gün sonu" : ""
        Accessible.onPressAction: if (bar.dayEndInPill && bar.dayEndEnabled) bar.dayEndRequested()
        TapHandler {
            id: pillTap
            enabled: bar.dayEndInPill && bar.dayEndEnabled
            onTapped: bar.dayEndRequested()
        }
        HoverHandler { id: pillHover; enabled: bar.dayEndInPill }
        ToolTip.visible: bar.dayEndInPill && pillHover.hovered
        ToolTip.text: "Gün sonu"
        ToolTip.delay: 600
        PlainLabel {
            id: nameLabel
            anchors.centerIn: parent
            width: Math.min(Math.ceil(implicitWidth), parent.width - 28)
            text: bar.name
            elide: Text.ElideRight
            font.pixelSize: NelvoPosApp.typeBodyLarge
            font.weight: Font.DemiBold
            color: NelvoPosApp.onSurface
            Accessible.ignored: true
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: NelvoPosApp.topBarHeight
        spacing: bar.gap

        BrandLogo {
            id: logo
            objectName: "topLogo"
            visible: bar.logoShown
            Layout.preferredHeight: NelvoPosApp.logoHeight
            Layout.preferredWidth: NelvoPosApp.logoHeight * (implicitWidth > 0 ? implicitWidth / Math.max(1, implicitHeight) : 1)
            Layout.alignment: Qt.AlignVCenter | Qt.AlignLeft
            sourceSize.height: 2 * NelvoPosApp.logoHeight
            Accessible.role: Accessible.Graphic
            Accessible.name: NelvoPosApp.title
        }

        Rectangle {
            objectName: "connectionDot"
            readonly property string hint: bar.online ? "Çevrimiçi" : "Çevrimdışı"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: NelvoPosApp.statusDotSize
            implicitHeight: NelvoPosApp.statusDotSize
            radius: NelvoPosApp.radiusStatus
            color: bar.online ? NelvoPosApp.success : NelvoPosApp.error
            border.width: 3
            border.color: NelvoPosApp.tint(color, 0.25)
            Accessible.role: Accessible.StatusBar
            Accessible.name: hint
            HoverHandler { id: dotHover; margin: 12 }
            ToolTip.visible: dotHover.hovered
            ToolTip.text: hint
            ToolTip.delay: 300
        }

        QueuePill {
            id: queuePill
            visible: !bar.twoRows && bar.pendingCount > 0
            shortForm: bar.shortPills
        }
        RefusedPill {
            id: refusedPill
            visible: !bar.twoRows && bar.refusedCount > 0
            shortForm: bar.shortPills
        }

        Item { Layout.fillWidth: true }

        NamePill { visible: !bar.twoRows && bar.name !== "" }

        // On a compact window the name pill opens the day-end sheet instead: the row has no
        // room for another button beside a name. The row keeps the slot and only its width
        // changes (a row misses a child that it did not lay out when its form first settled).
        Item {
            objectName: "dayEndSlot"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: bar.dayEndInPill ? 0 : dayEndButton.implicitWidth
            // Folded away, it gives the row's gap back too.
            Layout.rightMargin: bar.dayEndInPill ? -bar.gap : 0
            implicitHeight: NelvoPosApp.touchTarget
            OutlinedButton {
                id: dayEndButton
                objectName: "dayEndButton"
                visible: !bar.dayEndInPill
                enabled: bar.dayEndEnabled
                anchors.fill: parent
                text: "Gün sonu"
                focusPolicy: Qt.NoFocus
                font.pixelSize: NelvoPosApp.typeBodyLarge
                font.weight: Font.DemiBold
                Accessible.name: text
                onClicked: bar.dayEndRequested()
            }
        }

        OutlinedButton {
            id: returnButton
            objectName: "returnButton"
            text: "İade Al"
            focusPolicy: Qt.NoFocus
            Layout.preferredHeight: NelvoPosApp.touchTarget
            Layout.alignment: Qt.AlignVCenter
            Binding on leftPadding { when: bar.compact; value: 12 }
            Binding on rightPadding { when: bar.compact; value: 12 }
            font.pixelSize: NelvoPosApp.typeBodyLarge
            font.weight: Font.DemiBold
            Accessible.name: text
            onClicked: bar.returnRequested()
        }

        FilledButton {
            id: catalogButton
            objectName: "catalogButton"
            text: "Ürünler"
            focusPolicy: Qt.NoFocus
            Layout.preferredHeight: NelvoPosApp.touchTarget
            Layout.alignment: Qt.AlignVCenter
            leftPadding: bar.compact ? NelvoPosApp.spaceXLarge : NelvoPosApp.spacePage
            rightPadding: bar.compact ? NelvoPosApp.spaceXLarge : NelvoPosApp.spacePage
            font.pixelSize: NelvoPosApp.typeBodyLarge
            Accessible.name: text
            onClicked: bar.catalogRequested()
        }
    }

    // Only on a window too narrow for one row.
    RowLayout {
        objectName: "topBarSecondRow"
        visible: bar.secondRowShown
        Layout.fillWidth: true
        Layout.preferredHeight: NelvoPosApp.minTouchSize
        spacing: NelvoPosApp.spaceGap

        QueuePill { visible: bar.pendingCount > 0 }
        RefusedPill { visible: bar.refusedCount > 0 }
        Item { Layout.fillWidth: true }
        NamePill {
            visible: bar.name !== ""
            Layout.minimumWidth: 48
        }
    }
}
