// The X11 host's keyboard from the server: the keyboard extension (XKB) turned on for this client,
// so that key events carry the layout group and AltGr apart, and its key types and keysyms read
// into the lookup tables; the core mapping stays for a server without it.
// The header names a field "explicit", which C++ keeps for itself.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "platform/hosts/x11_host.h"

namespace platform {

void X11Host::PrefetchXkb() {
  xcb_prefetch_extension_data(conn_, &xcb_xkb_id);
}

// With XKB on, the server no longer sends this client the core mapping's change notes for a new
// layout: it sends its own, chosen here. The requests go out with the window's, unanswered
// until the keymap is taken.
void X11Host::RequestXkb(KeymapRequest& request) {
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(conn_, &xcb_xkb_id);
  if (xkb == nullptr || !xkb->present) return;
  if (xkb_event_ == 0) {
    xcb_discard_reply(conn_, xcb_xkb_use_extension(conn_, 1, 0).sequence);
    constexpr uint32_t kDetectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    request.repeat =
        xcb_xkb_per_client_flags(conn_, XCB_XKB_ID_USE_CORE_KBD, kDetectable, kDetectable, 0, 0, 0)
            .sequence;
    const uint16_t notes = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const uint16_t parts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    const xcb_xkb_select_events_details_t none = {};
    xcb_xkb_select_events_aux(conn_, XCB_XKB_ID_USE_CORE_KBD, notes, 0, notes, parts, parts, &none);
    xkb_event_ = xkb->first_event;
  }
  request.xkb = xcb_xkb_get_map(conn_, XCB_XKB_ID_USE_CORE_KBD,
                                XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
                    .sequence;
  request.has_xkb = true;
}

void X11Host::TakeXkb(const KeymapRequest& request) {
  if (!request.has_xkb) return;
  if (request.repeat != 0) {
    xcb_xkb_per_client_flags_reply_t* flags = xcb_xkb_per_client_flags_reply(
        conn_, xcb_xkb_per_client_flags_cookie_t{request.repeat}, nullptr);
    detectable_repeat_ =
        flags != nullptr && (flags->value & XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT) != 0;
    std::free(flags);
  }
  xcb_xkb_get_map_reply_t* reply =
      xcb_xkb_get_map_reply(conn_, xcb_xkb_get_map_cookie_t{request.xkb}, nullptr);
  if (reply == nullptr) return;  // no XKB after all: the core mapping serves
  xcb_xkb_get_map_map_t map;
  xcb_xkb_get_map_map_unpack(xcb_xkb_get_map_map(reply), reply->nTypes, reply->nKeySyms,
                             reply->nKeyActions, reply->totalActions, reply->totalKeyBehaviors,
                             reply->virtualMods, reply->totalKeyExplicit, reply->totalModMapKeys,
                             reply->totalVModMapKeys, reply->present, &map);
  std::vector<x11_keys::XkbKeyType> types;
  for (auto t = xcb_xkb_get_map_map_types_rtrn_iterator(reply, &map); t.rem > 0;
       xcb_xkb_key_type_next(&t)) {
    x11_keys::XkbKeyType type;
    type.mask = t.data->mods_mask;
    const xcb_xkb_kt_map_entry_t* entries = xcb_xkb_key_type_map(t.data);
    const int count = xcb_xkb_key_type_map_length(t.data);
    const xcb_xkb_mod_def_t* preserve =
        t.data->hasPreserve ? xcb_xkb_key_type_preserve(t.data) : nullptr;
    for (int i = 0; i < count; ++i) {
      // An entry whose virtual modifier is bound to no real one never applies.
      if (!entries[i].active) continue;
      type.entries.push_back(
          {entries[i].mods_mask, entries[i].level, preserve ? preserve[i].mask : uint8_t{0}});
    }
    types.push_back(std::move(type));
  }
  std::vector<x11_keys::XkbKey> keys;
  for (auto s = xcb_xkb_get_map_map_syms_rtrn_iterator(reply, &map); s.rem > 0;
       xcb_xkb_key_sym_map_next(&s)) {
    x11_keys::XkbKey key;
    std::copy(std::begin(s.data->kt_index), std::end(s.data->kt_index), key.types);
    key.groups = s.data->groupInfo & 0x0F;
    key.out_of_range = s.data->groupInfo & 0xF0;
    key.width = s.data->width;
    const xcb_keysym_t* syms = xcb_xkb_key_sym_map_syms(s.data);
    key.syms.assign(syms, syms + xcb_xkb_key_sym_map_syms_length(s.data));
    keys.push_back(std::move(key));
  }
  xkb_keymap_.Set(reply->firstKeySym, std::move(types), std::move(keys));
  std::free(reply);
}

bool X11Host::IsKeymapNote(const xcb_generic_event_t& event) const {
  if (xkb_event_ == 0 || (event.response_type & 0x7F) != xkb_event_) return false;
  const uint8_t kind = reinterpret_cast<const uint8_t*>(&event)[1];
  return kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY;
}

uint32_t X11Host::KeysymOf(int keycode, uint16_t state) const {
  return xkb_keymap_.Empty() ? keymap_.Lookup(keycode, state) : xkb_keymap_.Lookup(keycode, state);
}

}  // namespace platform
