pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import NelvoPos

// The catalog sheet: rises from the bottom edge, 0.88 of the window's height, at most 640 wide
// and centred, rounded at the top. Closed by its close button, "Sepete", a tap on the dimmed
// area, a drag down or Escape. Its state is CatalogSheet; this file draws it.
Popup {
    id: sheet
    objectName: "catalogSheetPopup"

    property PosState posState
    readonly property alias state: logic
    // Where the keyboard focus goes back to once the sheet has gone.
    property Item restoreFocus: null
    signal finished()

    readonly property real windowWidth: parent ? parent.width : 1366
    readonly property real windowHeight: parent ? parent.height : 768
    readonly property real extent: Responsive.productMinExtent(windowWidth)

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(NelvoPosApp.catalogSheetWidth, windowWidth)
    height: windowHeight * 0.88
    x: (windowWidth - width) / 2
    y: windowHeight - height

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.windowHeight; to: sheet.windowHeight - sheet.height
                          duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.windowHeight; duration: 200; easing.type: Easing.InCubic }
    }

    CatalogSheet {
        id: logic
        posState: sheet.posState
    }

    background: Rectangle {
        color: NelvoPosApp.paper
        radius: NelvoPosApp.radiusSheet
        transform: Translate { y: drag.offset }
        // Square at the bottom edge: only the top corners are round.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    onClosed: {
        const previous = restoreFocus
        finished()
        sheet.destroy()
        if (previous && previous.visible && previous.Window.window)
            previous.forceActiveFocus()
    }

    contentItem: Item {
        transform: Translate { y: drag.offset }
        Accessible.role: Accessible.Dialog
        Accessible.name: "Ürün Listesi"

        // A drag down on the header closes the sheet past a quarter of its height.
        Item {
            id: drag
            property real offset: 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: NelvoPosApp.sheetDragHeight
            DragHandler {
                id: dragHandler
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onTranslationChanged: drag.offset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    if (drag.offset > sheet.height * 0.25)
                        sheet.close()
                    else
                        drag.offset = 0
                }
            }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: NelvoPosApp.spaceMedium
            spacing: NelvoPosApp.spaceMedium

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: NelvoPosApp.handleWidth
                implicitHeight: NelvoPosApp.handleHeight
                radius: NelvoPosApp.radiusHandle
                color: NelvoPosApp.outline
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: NelvoPosApp.spaceSection
                Layout.rightMargin: NelvoPosApp.spaceGap
                PlainLabel {
                    Layout.fillWidth: true
                    text: "Ürün Listesi"
                    font.pixelSize: NelvoPosApp.typeHeadline
                    font.bold: true
                    color: NelvoPosApp.onSurface
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                RoundIconButton {
                    objectName: "closeCatalog"
                    iconName: "close"
                    hint: "Kapat"
                    ink: NelvoPosApp.onSurfaceVariant
                    diameter: NelvoPosApp.touchTarget
                    onClicked: sheet.close()
                }
            }

            CachedListNote {
                visible: sheet.posState !== null
                         && (sheet.posState.catalogCached || AuthState.offline)
                Layout.fillWidth: true
                Layout.leftMargin: NelvoPosApp.spaceSection
                Layout.rightMargin: NelvoPosApp.spaceSection
            }

            TextField {
                id: search
                objectName: "catalogSearch"
                Layout.fillWidth: true
                Layout.leftMargin: NelvoPosApp.spaceSection
                Layout.rightMargin: NelvoPosApp.spaceSection
                Layout.preferredHeight: NelvoPosApp.searchHeightCompact
                placeholderText: "Ürün adı veya barkod ara..."
                placeholderTextColor: NelvoPosApp.placeholder
                font.pixelSize: NelvoPosApp.typeBodyLarge
                leftPadding: NelvoPosApp.searchTextInsetCompact
                topPadding: 0
                bottomPadding: 0
                topInset: 0
                bottomInset: 0
                verticalAlignment: TextInput.AlignVCenter
                selectByMouse: true
                inputMethodHints: Qt.ImhNoPredictiveText
                Accessible.role: Accessible.EditableText
                Accessible.name: "Katalogda ara"
                background: Rectangle {
                    radius: NelvoPosApp.radiusControl
                    color: NelvoPosApp.paper
                    border.width: search.activeFocus ? 2 : 1
                    border.color: search.activeFocus ? NelvoPosApp.primary : NelvoPosApp.outline
                }
                PosIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: NelvoPosApp.spaceLarge
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "search"
                    size: NelvoPosApp.iconMedium
                    color: NelvoPosApp.placeholder
                }
                onTextChanged: logic.query = text
            }

            Flickable {
                id: catalogCategories
                objectName: "catalogCategories"
                Layout.fillWidth: true
                Layout.leftMargin: NelvoPosApp.spaceSection
                Layout.rightMargin: NelvoPosApp.spaceSection
                Layout.preferredHeight: NelvoPosApp.catalogChipHeight
                contentWidth: choices.implicitWidth
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: choices
                    height: parent.height
                    spacing: NelvoPosApp.spaceGap
                    CategoryChip {
                        strip: catalogCategories
                        objectName: "catalogAllChip"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Tümü"
                        selected: logic.categoryFilter === null || logic.categoryFilter === undefined
                        onClicked: logic.categoryFilter = null
                    }
                    Repeater {
                        model: sheet.posState ? sheet.posState.catalogCategories : null
                        delegate: CategoryChip {
                            strip: catalogCategories
                            required property var categoryId
                            required property string name
                            objectName: "catalogChip"
                            anchors.verticalCenter: parent?.verticalCenter
                            text: name
                            selected: logic.categoryFilter === categoryId
                            onClicked: logic.categoryFilter = categoryId
                        }
                    }
                }
            }

            Item {
                id: gridArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: NelvoPosApp.spaceSection
                Layout.rightMargin: NelvoPosApp.spaceSection

                ProductGrid {
                    id: grid
                    objectName: "catalogGrid"
                    height: parent.height
                    availableWidth: gridArea.width
                    maxTileWidth: sheet.extent + 24
                    tileHeight: NelvoPosApp.catalogCardHeight
                    bottomMargin: NelvoPosApp.spaceSection
                    model: logic.products
                    delegate: CatalogCard {
                        width: grid.layout.tileWidth
                        height: grid.layout.tileHeight
                        onAddRequested: {
                            logic.addToCart(productId)
                            sheet.close()
                        }
                        onStarRequested: logic.toggleFavorite(productId)
                    }
                }

                // A search or a category that keeps nothing says so; an empty catalog stays an
                // empty grid.
                PlainLabel {
                    objectName: "catalogNoMatch"
                    anchors.centerIn: parent
                    width: parent.width - 24
                    visible: logic.products.count === 0 && sheet.posState !== null
                             && sheet.posState.catalog.count > 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: NelvoPosApp.onSurfaceVariant
                    font.pixelSize: NelvoPosApp.typeBodyLarge
                    text: "Ürün bulunamadı."
                }
            }
        }
    }
}
