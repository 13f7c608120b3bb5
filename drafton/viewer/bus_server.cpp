#include "drafton/viewer/bus_server.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "drafton/host/inprocess_host.h"
#include "drafton/native/json_text.h"
#include "drafton/viewer/direct_server.h"
#include "drafton/viewer/model/shape_records.h"
#include "drafton/wire/answer_file.h"
#include "drafton/wire/bus_names.h"
#include "drafton/wire/wire_annotations.h"

namespace drafton::viewer {
namespace {

using tw::host::HostError;

// Names in error replies are cut to an excerpt: a client may send any length.
std::string Quoted(std::string_view text) { return "\"" + json::Excerpt(text) + "\""; }

// The view borrows the array's memory, so it must not outlive the array or a change to it.
std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Copies the text, so the answer stays valid after the string it came from is gone. The length is
// passed along, so a zero byte does not cut it short.
QByteArray Bytes(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The first batch size that is shown in one go: 63 changes are still shown one by one, 64 are not.
constexpr std::size_t kChangesShownOneByOne = 64;

// Appends an "s" for every count but 1: "1 page", "0 pages", "3 pages".
std::string Plural(std::size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

BusServer::BusServer(Workspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace), screenOffWatcher_(new QDBusServiceWatcher(this)) {
  screenOffWatcher_->setConnection(QDBusConnection::sessionBus());
  screenOffWatcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  // The watched name belongs to the client that switched updating off, so its leaving the bus
  // undoes that. The name is dropped first, since its owner is gone.
  connect(screenOffWatcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    screenOffWatcher_->setWatchedServices({});
    workspace_.SetScreenupdating(true);
  });
}

void BusServer::ServeDirect(DirectServer* direct) {
  direct_ = direct;
  // The signal comes for any closed peer, so the name is compared: another client's leaving must
  // not switch updating on while the one that switched it off is still connected.
  connect(direct_, &DirectServer::PeerGone, this, [this](const QString& name) {
    if (name != screenOffPeer_) return;
    screenOffPeer_.clear();
    workspace_.SetScreenupdating(true);
  });
}

// Runs one call; whatever goes wrong becomes the call's error reply.
template <typename Result, typename Answer>
Result BusServer::Checked(Answer answer) {
  // Noted outside the try block and before the work, so calls that fail count as well.
  workspace_.NoteClientCall();
  try {
    return answer();
  } catch (const std::exception& error) {
    // An error reply needs a D-Bus call to answer. Called from within the program, a failing slot
    // just returns the default value below.
    if (calledFromDBus()) sendErrorReply(bus::kErrorName, QString::fromUtf8(error.what()));
  }
  // Qt drops this value and the output parameters once an error reply has been sent, so a client
  // never takes the default for an answer.
  return Result{};
}

// Throws rather than returning null, so callers inside Checked can use the reference at once.
// Outside Checked the exception would leave the slot.
OpenDocument& BusServer::DocumentOf(uint doc) const {
  OpenDocument* open = workspace_.FindDocument(doc);
  if (!open) throw HostError("no document with the id " + std::to_string(doc) + " is open");
  return *open;
}

// A drawing window has its document's id, so the document lookup serves for both. Shape Data gets
// its own message only while it counts as a window; otherwise its id is reported as not open.
OpenDocument& BusServer::DrawingWindow(uint window) const {
  if (window == kShapeDataWindow && workspace_.IsWindow(window))
    throw HostError("the window \"Shape Data\" is not a drawing window and has no selection");
  OpenDocument* open = workspace_.FindDocument(window);
  if (!open) throw HostError("no window with the id " + std::to_string(window) + " is open");
  return *open;
}

// Page indexes start at 0, so in a document of 3 pages index 2 is the last and 3 is refused. The
// unsigned type leaves no negative case to check.
inprocess::PageState& BusServer::PageOf(OpenDocument& doc, uint page) const {
  if (page >= doc.state->PageCount()) {
    throw HostError("the document " + Quoted(doc.Name()) + " has no page with the index " +
                    std::to_string(page) + " (it has " + Plural(doc.state->PageCount(), "page") +
                    ")");
  }
  return doc.state->PageAt(page);
}

// Shape ids count within one document, so the result means something only together with the
// document passed in.
ShapeImpl& BusServer::ShapeOf(OpenDocument& doc, uint shape) const {
  ShapeImpl* found = doc.ShapeById(shape);
  if (!found) {
    throw HostError("the document " + Quoted(doc.Name()) + " has no shape with the id " +
                    std::to_string(shape));
  }
  return *found;
}

uint BusServer::OpenFile(const QString& path) {
  return Checked<uint>([&] {
    const uint id = viewer::OpenFile(workspace_, path.toStdString()).id;
    // Reached only when the file was opened: a failure leaves the lambda before the viewer is
    // brought forward.
    emit RaiseRequested();
    return id;
  });
}

void BusServer::CloseDocument(uint doc) {
  // The int is only a placeholder for Checked, which needs a result to return; the slot ignores
  // it.
  Checked<int>([&] {
    workspace_.Close(DocumentOf(doc).id);
    return 0;
  });
}

void BusServer::Raise() {
  workspace_.NoteClientCall();
  emit RaiseRequested();
}

int BusServer::DocumentCount() {
  workspace_.NoteClientCall();
  return static_cast<int>(workspace_.Documents().size());
}

uint BusServer::DocumentAt(int index, QByteArray& name, QByteArray& path) {
  return Checked<uint>([&] {
    const auto& docs = workspace_.Documents();
    tw::host::CheckIndex(index, docs.size());
    const OpenDocument& doc = *docs[static_cast<std::size_t>(index) - 1];
    name = Bytes(doc.Name());
    path = Bytes(doc.path);
    return doc.id;
  });
}

uint BusServer::ActiveDocument(QByteArray& name, QByteArray& path) {
  return Checked<uint>([&] {
    OpenDocument* doc = workspace_.ActiveDocument();
    if (!doc) throw HostError("no document is open");
    name = Bytes(doc->Name());
    path = Bytes(doc->path);
    return doc->id;
  });
}

QByteArray BusServer::DocumentPath(uint doc) {
  return Checked<QByteArray>([&] { return Bytes(DocumentOf(doc).path); });
}

uint BusServer::ActiveWindow(int& type) {
  return Checked<uint>([&] {
    const ObjectId window = workspace_.ActiveWindow();
    if (window == kNoWindow) throw HostError("no window is active");
    type = workspace_.WindowType(window);
    return window;
  });
}

int BusServer::WindowType(uint window) {
  return Checked<int>([&] {
    if (!workspace_.IsWindow(window))
      throw HostError("no window with the id " + std::to_string(window) + " is open");
    return workspace_.WindowType(window);
  });
}

bool BusServer::WindowGeometry(uint window, int& x, int& y, int& width, int& height) {
  return Checked<bool>([&] {
    const OpenDocument& doc = DrawingWindow(window);
    x = y = width = height = 0;
    const auto frame = windowPlaces_ ? windowPlaces_(doc.id) : std::nullopt;
    if (!frame) return false;
    x = frame->x();
    y = frame->y();
    width = frame->width();
    height = frame->height();
    return true;
  });
}

void BusServer::SetScreenupdating(bool on) {
  workspace_.NoteClientCall();
  workspace_.SetScreenupdating(on);
  WatchScreenupdatingOwner(on);
}

// Remembers only the latest call. Switching on, by whichever client, forgets the owner, and so
// does a switch-off from within the program, which then lasts until something switches it on.
void BusServer::WatchScreenupdatingOwner(bool on) {
  const bool byClient = calledFromDBus() && !on;
  // A direct connection has no bus name: the direct server tells when it closes.
  const bool direct = byClient && message().service().isEmpty();
  // This is the same name that DirectServer lists for the peer and passes to PeerGone. At most one
  // of the two records is set; the other is cleared here.
  screenOffPeer_ = direct ? connection().name() : QString();
  screenOffWatcher_->setWatchedServices(byClient && !direct ? QStringList{message().service()}
                                                            : QStringList{});
}

QByteArray BusServer::DirectAddress(QByteArray& token) {
  return Checked<QByteArray>([&] {
    if (!direct_ || !direct_->IsServing()) throw HostError("the viewer has no direct socket");
    token = direct_->Token();
    return direct_->Address().toUtf8();
  });
}

QByteArray BusServer::DirectToken() {
  workspace_.NoteClientCall();
  // Without a direct server the answer is an empty array and not an error, unlike DirectAddress.
  return direct_ ? direct_->Token() : QByteArray();
}

QByteArray BusServer::Selection(uint window, uint& doc) {
  return Checked<QByteArray>([&] {
    OpenDocument& open = DrawingWindow(window);
    doc = open.id;
    return Bytes(EncodeRecords(open, open.state->selection.Snapshot()));
  });
}

QDBusUnixFileDescriptor BusServer::SelectionFile(uint window, uint& doc) {
  return Checked<QDBusUnixFileDescriptor>([&] {
    OpenDocument& open = DrawingWindow(window);
    doc = open.id;
    const int fd = remote::WriteAnswerFile(EncodeRecords(open, open.state->selection.Snapshot()));
    if (fd < 0)
      throw HostError(std::string("the selection cannot be handed over: ") + std::strerror(errno));
    QDBusUnixFileDescriptor file;
    // Hands over ownership without duplicating the descriptor, so it must not be closed here.
    file.giveFileDescriptor(fd);
    return file;
  });
}

// Checks run from the window down to the action, and the selection is touched only after all that
// apply have passed.
void BusServer::ApplyChange(const wire::SelectionChange& change, WindowCache& window) {
  // The changes of a batch nearly always name one window, and applying them opens or closes
  // none, so its document is looked up once.
  if (!window.doc || window.id != change.window) {
    window.doc = &DrawingWindow(change.window);
    window.id = change.window;
  }
  OpenDocument& doc = *window.doc;
  // Handled before the other checks, so the document, shape and action fields of such a change are
  // ignored.
  if (change.kind == wire::ChangeKind::kDeselectAll) {
    workspace_.DeselectAll(doc);
    return;
  }
  // Must come before the shape lookup: ids are per document, so shape 5 of another document could
  // otherwise hit an unrelated shape 5 here.
  if (change.doc != doc.id) {
    // The name only improves the message; when the other document or its shape cannot be found,
    // the text falls back to "a shape".
    const std::string shapeName = [&] {
      OpenDocument* other = workspace_.FindDocument(change.doc);
      ShapeImpl* shape = other ? other->ShapeById(change.shape) : nullptr;
      return shape ? "the shape " + Quoted(shape->Name()) : "a shape";
    }();
    throw HostError(shapeName + " of another document is not in the document " +
                    Quoted(doc.Name()) + " shown in this window");
  }
  ShapeImpl& shape = ShapeOf(doc, change.shape);
  // A window shows one page at a time, so a shape on another page of the same document is refused
  // too.
  if (&shape.Page() != &doc.state->ActivePage()) {
    throw HostError("the shape " + Quoted(shape.Name()) + " is not on the page " +
                    Quoted(doc.state->ActivePage().data->name) + " shown in this window");
  }
  constexpr auto kDeselect = static_cast<std::int32_t>(tw::host::SelectAction::kDeselect);
  constexpr auto kSelect = static_cast<std::int32_t>(tw::host::SelectAction::kSelect);
  // Without this check, any value other than kSelect would reach the call below as a removal.
  if (change.action != kDeselect && change.action != kSelect) {
    throw HostError("the selection action " + std::to_string(change.action) +
                    " is not supported (1 removes, 2 adds)");
  }
  workspace_.Select(doc, shape, change.action == kSelect);
}

void BusServer::ChangeSelection(const QByteArray& changes) {
  Checked<int>([&] {
    std::vector<wire::SelectionChange> list;
    try {
      // The whole list is decoded first, so unreadable bytes change nothing. A change that fails
      // later leaves the ones before it applied.
      list = wire::DecodeChanges(View(changes));
    } catch (const wire::WireError& error) {
      throw HostError(std::string("the selection changes cannot be read: ") + error.what());
    }
    // A large batch is shown once at its end rather than after every change, so that the
    // window stays quick to answer.
    const bool showEach = !workspace_.Screenupdating() || list.size() < kChangesShownOneByOne;
    // Goes straight to the workspace and not through the slot, so the recorded owner stays as it
    // is. When a client already has updating off, showEach is true and the batch must leave it
    // off.
    if (!showEach) workspace_.SetScreenupdating(false);
    try {
      WindowCache window;
      for (const auto& change : list) ApplyChange(change, window);
    } catch (...) {
      // Updating has to come back on after a failure as well, or the window would stop showing
      // selection changes. The rethrow lets Checked send the error.
      if (!showEach) workspace_.SetScreenupdating(true);
      throw;
    }
    if (!showEach) workspace_.SetScreenupdating(true);
    return 0;
  });
}

uint BusServer::ActivePage(uint& page) {
  return Checked<uint>([&] {
    OpenDocument* doc = workspace_.ActiveDocument();
    if (!doc) throw HostError("no document is open");
    page = static_cast<uint>(doc->state->ActivePageIndex());
    return doc->id;
  });
}

QByteArray BusServer::PageShapes(uint doc, uint page) {
  return Checked<QByteArray>([&] {
    const inprocess::PageState& shapes = PageOf(DocumentOf(doc), page);
    std::vector<wire::ShapeEntry> entries;
    entries.reserve(shapes.topLevel.size());
    for (const ShapeImpl* shape : shapes.topLevel)
      entries.push_back(
          {shape->Id(), shape->Name(), static_cast<std::int32_t>(shape->Members().size())});
    return Bytes(wire::EncodeEntries(entries));
  });
}

uint BusServer::PageShapeByName(uint doc, uint page, const QByteArray& name,
                                QByteArray& shapeName) {
  return Checked<uint>([&] {
    OpenDocument& open = DocumentOf(doc);
    const inprocess::PageState& shapes = PageOf(open, page);
    const ShapeImpl* shape = shapes.Find(View(name));
    // A match that sits inside a group is reported just like a missing name.
    if (!shape || !shape->TopLevel()) {
      throw HostError("no shape named " + Quoted(View(name)) + " on page " +
                      Quoted(shapes.data->name));
    }
    // The shape's own spelling goes back, which may differ from the request in letter case.
    shapeName = Bytes(shape->Name());
    return shape->Id();
  });
}

QByteArray BusServer::ShapeRecord(uint doc, uint shape) {
  return Checked<QByteArray>([&] {
    OpenDocument& open = DocumentOf(doc);
    // A list of one goes through the same encoder as Selection and Members, so clients read all
    // three alike.
    return Bytes(EncodeRecords(open, {&ShapeOf(open, shape)}));
  });
}

QByteArray BusServer::Members(uint doc, uint shape) {
  return Checked<QByteArray>([&] {
    OpenDocument& open = DocumentOf(doc);
    const auto members = ShapeOf(open, shape).Members();
    return Bytes(EncodeRecords(open, {members.begin(), members.end()}));
  });
}

QByteArray BusServer::Cell(uint doc, uint shape, const QByteArray& name, bool& isNumber,
                           double& number) {
  return Checked<QByteArray>([&] {
    OpenDocument& open = DocumentOf(doc);
    // The outputs are filled from one record, taken after the document and shape lookups, so text,
    // flag and number belong together.
    const wire::CellRecord cell = CellRecordOf(*ShapeOf(open, shape).Cells(name.toStdString()));
    isNumber = cell.isNumber;
    number = cell.number;
    return Bytes(cell.text);
  });
}

double BusServer::CellResult(uint doc, uint shape, const QByteArray& name, const QByteArray& unit) {
  return Checked<double>([&] {
    OpenDocument& open = DocumentOf(doc);
    return ShapeOf(open, shape).Cells(name.toStdString())->Result(unit.toStdString());
  });
}

QByteArray BusServer::CellResultStr(uint doc, uint shape, const QByteArray& name,
                                    const QByteArray& unit) {
  return Checked<QByteArray>([&] {
    OpenDocument& open = DocumentOf(doc);
    return Bytes(ShapeOf(open, shape).Cells(name.toStdString())->ResultStr(unit.toStdString()));
  });
}

void BusServer::SetAnnotations(uint doc, const QByteArray& annotations) {
  Checked<int>([&] {
    OpenDocument& open = DocumentOf(doc);
    std::vector<wire::Annotation> list;
    try {
      list = wire::DecodeAnnotations(View(annotations));
    } catch (const wire::WireError& error) {
      throw HostError(std::string("the annotations cannot be read: ") + error.what());
    }
    std::vector<std::pair<std::uint32_t, std::string>> texts;
    texts.reserve(list.size());
    for (auto& annotation : list) texts.emplace_back(annotation.shape, std::move(annotation.text));
    // All texts go over in a single call, so they can be accepted or refused together; a loop of
    // separate calls could stop half way.
    workspace_.Annotate(open, texts);
    return 0;
  });
}

void BusServer::ClearAnnotations(uint doc) {
  Checked<int>([&] {
    workspace_.ClearAnnotations(DocumentOf(doc));
    return 0;
  });
}

QByteArray BusServer::Annotations(uint doc) {
  return Checked<QByteArray>([&] {
    const OpenDocument& open = DocumentOf(doc);
    std::vector<wire::Annotation> list;
    // The position in the vector is the shape's id and an empty string means no text. With texts
    // at 3 and 7 only, the scan yields two entries, 3 and then 7.
    for (std::uint32_t id = 0; id < open.annotations.size(); ++id)
      if (!open.annotations[id].empty()) list.push_back({id, open.annotations[id]});
    return Bytes(wire::EncodeAnnotations(list));
  });
}

}  // namespace drafton::viewer
