#include "engine/avm1/builtins/clip_reference.h"

namespace parlo::avm1 {

ClipReference ClipReference::From(Machine& m, const Value& target) {
  ClipReference r;
  if (stage::MovieClip* clip = m.AsClip(target)) {
    r.clip = m.ClipObject(clip);
    r.path = m.TargetPathOf(clip);
    return r;
  }
  // A path may name a clip that comes later.
  r.path = m.Str(target);
  for (char16_t& c : r.path)
    if (c == u'/') c = u'.';
  while (r.path.starts_with(u".")) r.path.erase(0, 1);
  stage::MovieClip* base = m.CurrentTarget();
  if (!r.path.starts_with(u"_level") && base)
    r.path = r.path.empty() ? m.TargetPathOf(base) : m.TargetPathOf(base) + u"." + r.path;
  return r;
}

stage::DisplayObject* ClipReference::Resolve(Machine& m) const {
  stage::DisplayObject* d = clip ? clip->display : nullptr;
  if (d && m.TargetPathOf(d) == path) return d;
  return path.empty() ? nullptr : FindClipByPath(m, path);
}

stage::DisplayObject* FindClipByPath(Machine& m, std::u16string_view path) {
  if (!path.starts_with(u"_level")) return nullptr;
  size_t dot = path.find(u'.');
  std::u16string_view level =
      path.substr(6, dot == std::u16string_view::npos ? std::u16string_view::npos : dot - 6);
  int n = 0;
  if (level.empty()) return nullptr;
  for (char16_t c : level) {
    if (c < u'0' || c > u'9' || n > 100000) return nullptr;
    n = n * 10 + (c - u'0');
  }
  // Each name is looked up as a script's member access does: the clip's variables first (one may
  // hold a clip renamed since), then its children.
  stage::DisplayObject* at = m.GetStage().Level(n);
  while (at && dot != std::u16string_view::npos) {
    path = path.substr(dot + 1);
    dot = path.find(u'.');
    Value next = m.Get(m.ClipObject(at), path.substr(0, dot));
    at = next.IsObject() ? next.AsObject()->display : nullptr;
  }
  return at;
}

}  // namespace parlo::avm1
