import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The sales screen's top bar: logo, connection dot, the queued and refused sales' pills (each
// opens the pending-sales sheet), name, "İade Al", "Ürünler".
RowLayout {
    id: bar
    objectName: "topBar"

    property string name
    property bool online: true
    property int pendingCount: 0
    property int refusedCount: 0
    signal catalogRequested()
    signal pendingRequested()
    signal returnRequested()

    implicitHeight: 64
    spacing: 12

    BrandLogo {
        objectName: "topLogo"
        Layout.preferredHeight: 56
        Layout.preferredWidth: 56 * (implicitWidth > 0 ? implicitWidth / Math.max(1, implicitHeight) : 1)
        Layout.alignment: Qt.AlignVCenter | Qt.AlignLeft
        sourceSize.height: 112
        Accessible.role: Accessible.Graphic
        Accessible.name: NelvoPosApp.title
    }

    Rectangle {
        objectName: "connectionDot"
        readonly property string hint: bar.online ? "Çevrimiçi" : "Çevrimdışı"
        Layout.alignment: Qt.AlignVCenter
        implicitWidth: 14
        implicitHeight: 14
        radius: 7
        color: bar.online ? NelvoPosApp.success : NelvoPosApp.error
        border.width: 3
        border.color: Qt.rgba(color.r, color.g, color.b, 0.25)
        Accessible.role: Accessible.StatusBar
        Accessible.name: hint
        HoverHandler { id: dotHover; margin: 12 }
        ToolTip.visible: dotHover.hovered
        ToolTip.text: hint
        ToolTip.delay: 300
    }

    StatusPill {
        objectName: "queuePill"
        visible: bar.pendingCount > 0
        Layout.alignment: Qt.AlignVCenter
        text: "Kuyruk: " + bar.pendingCount
        onClicked: bar.pendingRequested()
    }

    StatusPill {
        objectName: "refusedPill"
        visible: bar.refusedCount > 0
        Layout.alignment: Qt.AlignVCenter
        text: "Reddedilen: " + bar.refusedCount
        fill: "#fdecea"
        ink: NelvoPosApp.error
        edge: Qt.rgba(0.73, 0.1, 0.1, 0.35)
        onClicked: bar.pendingRequested()
    }

    Item { Layout.fillWidth: true }

    Rectangle {
        objectName: "namePill"
        visible: bar.name !== ""
        Layout.alignment: Qt.AlignVCenter
        Layout.maximumWidth: 260
        implicitWidth: nameLabel.implicitWidth + 28
        implicitHeight: 40
        radius: 20
        color: "white"
        border.width: 1
        border.color: "#dbe4de"
        Accessible.role: Accessible.StaticText
        Accessible.name: bar.name
        Label {
            id: nameLabel
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 28)
            text: bar.name
            elide: Text.ElideRight
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: NelvoPosApp.onSurface
            Accessible.ignored: true
        }
    }

    OutlinedButton {
        objectName: "returnButton"
        text: "İade Al"
        focusPolicy: Qt.NoFocus
        Layout.preferredHeight: 44
        Layout.alignment: Qt.AlignVCenter
        font.pixelSize: 15
        font.weight: Font.DemiBold
        Accessible.name: text
        onClicked: bar.returnRequested()
    }

    FilledButton {
        objectName: "catalogButton"
        text: "Ürünler"
        focusPolicy: Qt.NoFocus
        Layout.preferredHeight: 44
        Layout.alignment: Qt.AlignVCenter
        leftPadding: 20
        rightPadding: 20
        font.pixelSize: 15
        Accessible.name: text
        onClicked: bar.catalogRequested()
    }
}
