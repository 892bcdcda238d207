pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import NelvoPos

// The quick-sale board: search field, category chips and the grid of favourites.
Rectangle {
    id: panel
    objectName: "productsPanel"

    required property PosState posState
    readonly property alias searchField: search
    // The screen's requestBarcodeFocus, after every tile and chip tap.
    signal refocus()
    signal searchSubmitted(string text)
    signal searchFocusChanged(bool hasFocus)

    // Shows `text` in the search field with the caret at its end.
    function setSearchText(text) {
        search.text = text
        search.cursorPosition = text.length
    }

    readonly property real extent: Responsive.productMinExtent(Window.width)

    radius: NelvoPosApp.cardRadius
    color: NelvoPosApp.paper
    border.width: 1
    border.color: NelvoPosApp.panelEdge

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: NelvoPosApp.spaceXLarge
        spacing: NelvoPosApp.spaceMedium

        RowLayout {
            Layout.fillWidth: true
            spacing: NelvoPosApp.spaceLarge

            Rectangle {
                objectName: "quickSaleHeading"
                implicitWidth: heading.implicitWidth + 24
                implicitHeight: NelvoPosApp.headingHeight
                radius: NelvoPosApp.radiusControl
                color: NelvoPosApp.primaryContainer
                Accessible.role: Accessible.Heading
                Accessible.name: heading.text
                PlainLabel {
                    id: heading
                    anchors.centerIn: parent
                    text: "Hızlı Satış"
                    font.pixelSize: NelvoPosApp.typeTitleSmall
                    font.bold: true
                    color: NelvoPosApp.onPrimaryContainer
                    Accessible.ignored: true
                }
            }

            TextField {
                id: search
                objectName: "searchField"
                Layout.fillWidth: true
                Layout.preferredHeight: NelvoPosApp.searchHeight
                placeholderText: "Ürün adı veya barkod ara…"
                placeholderTextColor: NelvoPosApp.placeholder
                font.pixelSize: NelvoPosApp.typeBodyLarge
                leftPadding: NelvoPosApp.searchTextInset
                rightPadding: NelvoPosApp.spaceLarge
                topPadding: 0
                bottomPadding: 0
                topInset: 0
                bottomInset: 0
                verticalAlignment: TextInput.AlignVCenter
                selectByMouse: true
                inputMethodHints: Qt.ImhNoPredictiveText
                EnterKey.type: Qt.EnterKeySearch
                Accessible.role: Accessible.EditableText
                Accessible.name: "Ürün ara"

                background: Rectangle {
                    radius: NelvoPosApp.radiusField
                    color: NelvoPosApp.fieldFill
                    border.width: search.activeFocus ? 2 : 1
                    border.color: search.activeFocus ? NelvoPosApp.primary : NelvoPosApp.outline
                }
                PosIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: NelvoPosApp.searchIconInset
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "search"
                    size: NelvoPosApp.iconMedium
                    color: search.activeFocus ? NelvoPosApp.primary : NelvoPosApp.placeholder
                }

                onTextChanged: panel.posState.setSearchQuery(text)
                onAccepted: panel.searchSubmitted(text)
                onActiveFocusChanged: panel.searchFocusChanged(activeFocus)
            }
        }

        CachedListNote {
            visible: panel.posState.favoritesCached
            Layout.fillWidth: true
        }

        Flickable {
            id: categoryRow
            objectName: "categoryRow"
            Layout.fillWidth: true
            Layout.preferredHeight: NelvoPosApp.chipHeight
            contentWidth: chips.implicitWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: chips
                height: parent.height
                spacing: NelvoPosApp.spaceGap
                CategoryChip {
                    strip: categoryRow
                    objectName: "allCategoriesChip"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Tümü"
                    selected: panel.posState.categoryFilter === null
                              || panel.posState.categoryFilter === undefined
                    onClicked: {
                        panel.posState.categoryFilter = null
                        panel.refocus()
                    }
                }
                Repeater {
                    model: panel.posState.favoriteCategories
                    delegate: CategoryChip {
                        strip: categoryRow
                        required property var categoryId
                        required property string name
                        anchors.verticalCenter: parent?.verticalCenter
                        text: name
                        selected: panel.posState.categoryFilter === categoryId
                        onClicked: {
                            panel.posState.categoryFilter = categoryId
                            panel.refocus()
                        }
                    }
                }
            }
        }

        Item {
            id: gridArea
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "productsLoading"
                anchors.centerIn: parent
                // Tiles already shown (the lists loaded last) stay while the server is asked.
                running: panel.posState.loading && grid.count === 0
                visible: running
                Accessible.name: "Yükleniyor"
            }

            ProductGrid {
                id: grid
                visible: count > 0
                height: parent.height
                availableWidth: gridArea.width
                maxTileWidth: panel.extent + 20
                tileHeight: panel.extent + 28
                model: panel.posState.visibleFavorites
                delegate: ProductTile {
                    required property var productId
                    required name
                    required priceText
                    required stock
                    required lowStock
                    required image
                    width: grid.layout.tileWidth
                    height: grid.layout.tileHeight
                    onClicked: {
                        panel.posState.addProductById(productId)
                        panel.refocus()
                    }
                }
            }

            PlainLabel {
                objectName: "emptyText"
                anchors.centerIn: parent
                width: parent.width - 24
                visible: !panel.posState.loading && grid.count === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: NelvoPosApp.onSurfaceVariant
                font.pixelSize: NelvoPosApp.typeBodyLarge
                text: panel.posState.searchQuery.trim() !== ""
                      ? "Ürün bulunamadı."
                      : panel.posState.favoritesLoaded
                        ? "Hızlı satışta ürün yok.\nÜrünler’den yıldızlayın."
                        : "Hızlı satış listesi yüklenemedi.\nBağlantı gelince yeniden yüklenir."
            }
        }
    }
}
