import QtQuick
import QtQuick.Controls

// A blank page with a centred circular progress indicator.
Item {
    objectName: "progressPage"

    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
