/*
 * Gathers the bus names, object paths and fixed property values of the tray protocols, and the
 * introspection XML from which the item and menu interfaces are registered. The XML is the
 * contract the handlers follow: GDBus checks incoming calls and property reads against it, and
 * each value a handler returns has to carry the type declared here.
 */
#pragma once
// Names and introspection data of the two protocols the tray speaks on the session bus:
// org.kde.StatusNotifierItem (with its watcher) and com.canonical.dbusmenu.
namespace zephra::plugins::tray {

// Interface of the item object and of every New* signal it emits.
inline constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
// Object path where publish registers the item; hosts look for it under the item's owned bus name.
inline constexpr const char* itemObjectPath = "/StatusNotifierItem";
// publish appends the pid and a per-process counter, so names differ between processes and between
// the items of one process.
inline constexpr const char* itemBusNamePrefix = "org.kde.StatusNotifierItem-";  // + "<pid>-<n>"
inline constexpr const char* menuInterface = "com.canonical.dbusmenu";
// The item's Menu property returns this path, so the menu has to be served here for hosts to find
// it.
inline constexpr const char* menuObjectPath = "/MenuBar";
// publish watches this name and sends RegisterStatusNotifierItem to whichever unique name
// currently owns it.
inline constexpr const char* watcherBusName = "org.kde.StatusNotifierWatcher";
inline constexpr const char* watcherObjectPath = "/StatusNotifierWatcher";
inline constexpr const char* watcherInterface = "org.kde.StatusNotifierWatcher";

// Returned unchanged by `onGetProperty` for Category, as `itemStatus` is for Status.
inline constexpr const char* itemCategory = "ApplicationStatus";
inline constexpr const char* itemStatus = "Active";
inline constexpr unsigned menuProtocolVersion = 3;

// publish registers `interfaces[0]` of the parsed node, so the item interface has to stay the
// first one here. The property types fix what `onGetProperty` returns, such as ToolTip as
// (sa(iiay)ss). The method signatures fix how `onMethodCall` reads arguments, such as
// ProvideXdgActivationToken's single s read as (&s).
inline constexpr const char* itemIntrospectionXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// The menu side of the contract. GetLayout answers with a layout revision and a (ia{sv}av) node
// whose children are variants holding further nodes. EventGroup reports in idErrors the ids it
// could not handle. LayoutUpdated carries a revision and the parent whose subtree changed.
inline constexpr const char* menuIntrospectionXml = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

}  // namespace zephra::plugins::tray
