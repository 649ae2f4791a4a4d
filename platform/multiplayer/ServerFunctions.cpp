/*
 * Holds the room service as one Lua library and puts it on a Redis server. serverFunctionsSource()
 * fills the version number into the script once; installServerFunctions() asks the server which
 * version it has and sends the text only when the library is missing or older. Inside the script a
 * call on a room first has its key checked by room_key(), and a call by a member then passes
 * auth() with that member's secret. The script holds no state between calls: it all lives in Redis
 * keys, and members learn of changes from the room's stream, which xadd() writes.
 */
#include "platform/multiplayer/ServerFunctions.h"

#include "platform/multiplayer/RedisConnection.h"

namespace platform::multiplayer {

namespace {

// Errors start with one word the client maps to a code: NOTFOUND, EXISTS, FULL, CLOSED, SAMEUSER,
// BADSECRET, INACTIVE, GAP, BADVALUE, TOOLARGE. Times are the server's clock in milliseconds.
// Members who stop beating for `unseen` ms become inactive; inactive members go after the room's
// player time-to-live; every key of the room expires `ettl` ms after its last active member.
// Nothing runs between calls: each call on a room sweeps it first.
//
// Every argument comes from a caller that may be hostile: a key is taken only in the room's own
// form, a member number only as the plain decimal of a member of that room, and every size, count
// and lifetime is bounded. Each function checks all of its arguments before it writes anything, so
// a refused call leaves no key behind (Redis does not roll back a function that fails halfway).
//
// The lobby ("ludo:{<ns>}:lobby:<max>": room names scored by the time they were listed) is kept
// by these functions alone: a room is listed while it has an active member and a free seat, and a
// reader drops the entries of rooms that went meanwhile.
const char* const kSource = R"LUA(#!lua name=ludo
local VERSION = @VERSION@
local MAX_PROP = 262144
local MAX_EVENT = 4096
local MAX_KEY = 256
local MAX_NAME = 128
local MAX_USER = 64
local MAX_MEMBERS = 16
local MAX_FIELDS_PER_CALL = 128
local MAX_CALL_BYTES = 307200
local MAX_ROOM_FIELDS = 256
local MAX_ROOM_BYTES = 1048576
local MAX_MEMBER_FIELDS = 64
local MAX_MEMBER_BYTES = 524288
local MAX_ONCE_KEYS = 4096
local MAX_LOBBY = 10000
local MAX_PTTL = 604800000
local MAX_ETTL = 86400000
local MAX_UNSEEN = 600000
local MAX_STREAM = 2000
-- The service's own bounds: a room's keys last at most ROOM_ETTL past its last active member, and
-- a member counts as unseen after at most ROOM_UNSEEN, whatever its creator asked for (within the
-- ranges above, which are refused beyond).
local ROOM_ETTL = 120000
local ROOM_UNSEEN = 15000
-- A room's stream holds at most STREAM_BYTES; each member may put MEMBER_STREAM_BYTES into it over
-- the room's life (an honest match puts in a few hundred KiB), so no member can flush the others'
-- entries out or fill the server.
local STREAM_BYTES = 4194304
local MEMBER_STREAM_BYTES = 2097152
-- Seat authority. A member whose beat is at most PRESENT_MS old plays its own seat: an event that
-- acts for that seat (its key 0) from another member is refused, except a turn's act (an event
-- under a once key) once TURN_MS have passed since the room's last kept act or the match's start.
local PRESENT_MS = 10000
local TURN_MS = 40000
-- A present seat's standing in the room's properties: only its own member changes it.
local SEAT_FIELDS = {playerLife = 'i5', isLifeFinish = 'b0', isLeaveGame = 'b0', playerWinSequence = 'i0',
                     isCompleteGame = 'b0'}

-- "ludo:<ns>:{<ns>/<name>}" and nothing else: no suffix, no other namespace in the tag.
local function room_key(keys)
  local base = keys[1]
  if type(base) ~= 'string' or #base > MAX_KEY then return nil end
  local ns, tag = string.match(base, '^ludo:([^{}:]+):{([^{}]+)}$')
  if not ns or #tag <= #ns + 1 or string.sub(tag, 1, #ns + 1) ~= ns .. '/' then return nil end
  return base, ns, string.sub(tag, #ns + 2)
end

local function bad_key() return redis.error_reply('BADKEY not a room key') end

local function lobby_key(ns, max) return 'ludo:{' .. ns .. '}:lobby:' .. max end

-- A text argument of at most `max` bytes (at least one unless `empty` is allowed).
local function text_arg(v, max, empty)
  if type(v) ~= 'string' or #v > max or (#v == 0 and not empty) then return nil end
  return v
end

-- A member number: the plain decimal of a member of this room, never anything that merely starts
-- with one.
local function member(base, v)
  if type(v) ~= 'string' or not string.match(v, '^[1-9]%d?%d?$') then return nil end
  if redis.call('HEXISTS', base .. ':pl', v) == 0 then return nil end
  return v
end

local function now_ms()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end

local function meta(base, ns)
  local m = redis.call('HMGET', base .. ':m', 'name', 'max', 'open', 'vis', 'pttl', 'ettl', 'unseen', 'master', 'smax', 'exp', 'swept', 'lst', 'tt')
  if not m[1] then return nil end
  return {name = m[1], max = tonumber(m[2]), open = m[3], vis = m[4], pttl = tonumber(m[5]),
          ettl = tonumber(m[6]), unseen = tonumber(m[7]), master = tonumber(m[8]), smax = m[9], exp = m[10],
          swept = tonumber(m[11]) or 0, lst = m[12], tt = tonumber(m[13]), ns = ns}
end

local function numbers(base)
  local out = {}
  for _, nr in ipairs(redis.call('HKEYS', base .. ':pl')) do out[#out + 1] = tonumber(nr) end
  table.sort(out)
  return out
end

-- A key written for the first time gets the room's lifetime at once.
local function keep_with_room(key, m)
  if redis.call('PTTL', key) == -1 then redis.call('PEXPIRE', key, m.unseen + m.ettl) end
end

-- What an entry costs the stream: its fields and values, and a little for each.
local function entry_bytes(fields)
  local n = 16
  for i = 1, #fields do n = n + #tostring(fields[i]) + 2 end
  return n
end

-- The stream keeps at most m.smax entries and STREAM_BYTES: base:z lists the size of every entry in
-- the stream's order, so the oldest go exactly until both bounds hold.
local function xadd(base, m, ...)
  local size = entry_bytes({...})
  local id = redis.call('XADD', base .. ':s', '*', ...)
  if redis.call('RPUSH', base .. ':z', size) == 1 then keep_with_room(base .. ':z', m) end
  local bytes = redis.call('HINCRBY', base .. ':m', 'sb', size)
  local len = redis.call('XLEN', base .. ':s')
  local drop = 0
  while len - drop > 1 and (len - drop > tonumber(m.smax) or bytes > STREAM_BYTES) do
    local z = redis.call('LPOP', base .. ':z')
    if not z then break end
    bytes = bytes - tonumber(z)
    drop = drop + 1
  end
  if drop > 0 then
    redis.call('XTRIM', base .. ':s', 'MAXLEN', len - drop)
    redis.call('HSET', base .. ':m', 'sb', bytes)
  end
  -- A room of an older library has no size list: its entry count still holds.
  if len - drop > tonumber(m.smax) then redis.call('XTRIM', base .. ':s', 'MAXLEN', m.smax) end
  return id
end

local function active_numbers(base)
  local out = {}
  for _, nr in ipairs(numbers(base)) do
    if redis.call('HGET', base .. ':p:' .. nr, 'act') == '1' then out[#out + 1] = nr end
  end
  return out
end

local function expire_all(base, ms)
  local keys = {base .. ':m', base .. ':pl', base .. ':rp', base .. ':s', base .. ':z', base .. ':once'}
  for _, nr in ipairs(numbers(base)) do
    keys[#keys + 1] = base .. ':p:' .. nr
    keys[#keys + 1] = base .. ':pp:' .. nr
  end
  for _, k in ipairs(keys) do redis.call('PEXPIRE', k, ms) end
end

local function open_seat(base, m)
  if m.open == '1' and m.vis == '1' and redis.call('HLEN', base .. ':pl') < math.min(m.max, MAX_MEMBERS) then return 1 end
  return 0
end

-- Listed while a member is active and a seat is free. A full lobby lists no more rooms (they can
-- still be joined by name) until readers have dropped its stale entries.
local function relist(base, m, active, now)
  -- Rooms spread over a cluster are listed by the gateway, in lobby shards of their own (ludo_shard).
  if m.lst == '0' then return end
  local key = lobby_key(m.ns, m.max)
  if active > 0 and open_seat(base, m) == 1 then
    if not redis.call('ZSCORE', key, m.name) and redis.call('ZCARD', key) < MAX_LOBBY then
      redis.call('ZADD', key, now, m.name)
    end
  else
    redis.call('ZREM', key, m.name)
  end
end

-- The master client is the lowest-numbered active member; a change goes into the stream. While
-- members are active the keys' lifetime is pushed out, at most every half lifetime (beats are
-- frequent); `force` after a key was added.
local function settle(base, m, now, force)
  local active = active_numbers(base)
  local master = active[1] or 0
  if master ~= m.master then
    redis.call('HSET', base .. ':m', 'master', master)
    xadd(base, m, 't', 'master', 'm', master, 'o', m.master)
    m.master = master
  end
  relist(base, m, #active, now)
  if #active == 0 then
    expire_all(base, m.ettl)
    redis.call('HSET', base .. ':m', 'exp', 0)
  else
    local life = m.unseen + m.ettl
    if force or now + life / 2 > (tonumber(m.exp) or 0) then
      expire_all(base, life)
      redis.call('HSET', base .. ':m', 'exp', now + life)
    end
  end
end

local function remove_player(base, nr)
  redis.call('DEL', base .. ':p:' .. nr, base .. ':pp:' .. nr)
  redis.call('HDEL', base .. ':pl', nr)
end

local function sweep(base, m, now)
  for _, nr in ipairs(numbers(base)) do
    local p = redis.call('HMGET', base .. ':p:' .. nr, 'act', 'seen', 'gone')
    if p[1] == '1' and now - tonumber(p[2]) > m.unseen then
      redis.call('HSET', base .. ':p:' .. nr, 'act', '0', 'gone', now)
      xadd(base, m, 't', 'leave', 'a', nr, 'i', 1)
    elseif p[1] == '0' and now - tonumber(p[3]) > m.pttl then
      remove_player(base, nr)
      xadd(base, m, 't', 'leave', 'a', nr, 'i', 0)
    end
  end
  settle(base, m, now, false)
end

local function flat(key)
  local out = {}
  local all = redis.call('HGETALL', key)
  for i = 1, #all do out[i] = all[i] end
  return out
end


local function last_id(base)
  local last = redis.call('XREVRANGE', base .. ':s', '+', '-', 'COUNT', 1)
  if #last == 0 then return '0-0' end
  return last[1][1]
end

-- Everything a member needs on entering: its number and secret, the stream position the snapshot
-- stands at, the attributes, the room's and every member's properties.
local function snapshot(base, m, nr, secret)
  local players = {}
  for _, n in ipairs(numbers(base)) do
    local p = redis.call('HMGET', base .. ':p:' .. n, 'name', 'act')
    players[#players + 1] = {n, p[1] or '', p[2] == '1' and 1 or 0, flat(base .. ':pp:' .. n)}
  end
  return {nr, secret, last_id(base), m.name, m.max, m.open == '1' and 1 or 0, m.vis == '1' and 1 or 0,
          m.master, flat(base .. ':rp'), players, open_seat(base, m)}
end

local function add_player(base, m, nr, uid, uname, nonce, now)
  local secret = redis.sha1hex(nonce .. ':' .. now .. ':' .. nr .. ':' .. base .. ':' .. uid)
  redis.call('HSET', base .. ':pl', nr, uid)
  redis.call('DEL', base .. ':pp:' .. nr)
  redis.call('HSET', base .. ':p:' .. nr, 'uid', uid, 'sec', secret, 'act', '1', 'seen', now, 'gone', 0,
             'name', uname, 'q', 0)
  xadd(base, m, 't', 'join', 'a', nr, 'n', uname, 'r', 0)
  settle(base, m, now, true)
  return snapshot(base, m, nr, secret)
end

local function int_arg(v, lo, hi)
  if type(v) ~= 'string' and type(v) ~= 'number' then return nil end
  local n = tonumber(v)
  if not n or n ~= math.floor(n) or n < lo or n > hi then return nil end
  return n
end

-- The joining user's id, name and the nonce its secret is made from.
local function joiner_ok(uid, uname, nonce)
  return text_arg(uid, MAX_USER) and text_arg(uname, MAX_USER, true) and text_arg(nonce, MAX_USER)
end

-- args: name max pttl ettl unseen vis open smax uid uname nonce [listed]; `name` is the room's own.
-- listed "0": the functions leave the lobby alone and the caller lists the room (see ludo_shard).
local function create(base, ns, name, a, now)
  local max = int_arg(a[2], 1, MAX_MEMBERS)
  local pttl = int_arg(a[3], 0, MAX_PTTL)
  local ettl = int_arg(a[4], 1, MAX_ETTL)
  local unseen = int_arg(a[5], 100, MAX_UNSEEN)
  local smax = int_arg(a[8], 10, MAX_STREAM)
  if not (max and pttl and ettl and unseen and smax) or a[1] ~= name or #name > MAX_NAME then
    return redis.error_reply('BADVALUE bad room options')
  end
  ettl, unseen = math.min(ettl, ROOM_ETTL), math.min(unseen, ROOM_UNSEEN)
  if not joiner_ok(a[9], a[10], a[11]) then return redis.error_reply('BADVALUE bad user id, name or nonce') end
  redis.call('HSET', base .. ':m', 'name', name, 'max', max, 'open', a[7] == '1' and '1' or '0',
             'vis', a[6] == '1' and '1' or '0', 'pttl', pttl, 'ettl', ettl, 'unseen', unseen, 'master', 0,
             'smax', smax, 'lst', a[12] == '0' and '0' or '1')
  return add_player(base, meta(base, ns), 1, a[9], a[10], a[11], now)
end

local function find_user(base, uid)
  for _, nr in ipairs(numbers(base)) do
    if redis.call('HGET', base .. ':pl', nr) == uid then return nr end
  end
  return nil
end

local function auth(base, nr, secret)
  if not member(base, nr) then return nil, 'NOTFOUND no such member' end
  local p = redis.call('HMGET', base .. ':p:' .. nr, 'sec', 'act', 'q')
  if not p[1] then return nil, 'NOTFOUND no such member' end
  if type(secret) ~= 'string' or p[1] ~= secret then return nil, 'BADSECRET wrong member secret' end
  return p
end

-- Exactly once: a member's writes carry a rising sequence; a repeat after a dropped answer is
-- acknowledged without being applied again.
local function fresh(base, nr, p, seq)
  local q = int_arg(seq, 0, 2 ^ 53) or 0
  if q <= tonumber(p[3] or 0) then return false end
  redis.call('HSET', base .. ':p:' .. nr, 'q', q)
  return true
end

local function valid(v)
  if #v > MAX_PROP + 1 then return false, 'TOOLARGE property over 256 KiB' end
  local tag, body = string.sub(v, 1, 1), string.sub(v, 2)
  if tag == 's' then return true end
  if tag == 'b' then return body == '0' or body == '1', 'BADVALUE bad bool' end
  if tag == 'i' then
    if not string.match(body, '^%-?%d+$') or #body > 11 then return false, 'BADVALUE bad int' end
    local n = tonumber(body)
    return n >= -2147483648 and n <= 2147483647, 'BADVALUE int out of range'
  end
  if tag == 'f' then
    if not string.match(body, '^[%d%.eE%+%-]+$') or #body > 40 then return false, 'BADVALUE bad float' end
    local n = tonumber(body)
    return n ~= nil and n == n and n > -3.5e38 and n < 3.5e38, 'BADVALUE bad float'
  end
  return false, 'BADVALUE unknown type'
end

-- The property budget of one hash (the room's or a member's): fields and bytes, kept as a running
-- total in `budget` of hash `owner`.
local function fits(key, fields, owner, budget, max_fields, max_bytes)
  local count = redis.call('HLEN', key)
  local used = tonumber(redis.call('HGET', owner, budget)) or 0
  for i = 1, #fields, 2 do
    local old = redis.call('HSTRLEN', key, fields[i])
    if old == 0 then
      count = count + 1
      used = used + #fields[i]
    end
    used = used + #fields[i + 1] - old
  end
  if count > max_fields then return nil, 'TOOLARGE too many properties' end
  if used > max_bytes then return nil, 'TOOLARGE properties over their budget' end
  return used
end

-- One length-prefixed field ("<len>:<bytes>", as the clients encode event data) at `pos`: its bytes
-- and the position after it, or nil.
local function take_field(s, pos)
  local digits = string.match(s, '^%d+', pos)
  if not digits or #digits > 7 or string.sub(s, pos + #digits, pos + #digits) ~= ':' then return nil end
  local from = pos + #digits + 1
  local len = tonumber(digits)
  if from + len - 1 > #s then return nil end
  return string.sub(s, from, from + len - 1), from + len
end

-- The seat an event acts for: the int under key 0 of its first table (the last such key, as the
-- clients read it), or 0 for none. Data the clients cannot read acts for no seat: they drop it.
local function event_seat(data)
  local first = take_field(data, 1)
  if not first then return 0 end
  local seat, at = 0, 1
  while at <= #first do
    local key, value
    key, at = take_field(first, at)
    if not key then return 0 end
    value, at = take_field(first, at)
    if not value then return 0 end
    if #key <= 11 and string.match(key, '^%-?%d+$') and tonumber(key) == 0 then
      local n = string.match(value, '^i(%-?%d+)$')
      seat = (n and #n <= 11) and tonumber(n) or 0
    end
  end
  return seat
end

-- The member holding `seat` has beaten within PRESENT_MS (a leave clears its beat).
local function present(base, seat, now)
  local seen = redis.call('HGET', base .. ':p:' .. seat, 'seen')
  return seen ~= false and now - (tonumber(seen) or 0) <= PRESENT_MS
end

local function not_yours(seat)
  return redis.error_reply('NOTYOURS seat ' .. seat .. ' is played by its own member')
end

-- A member's share of the room's stream: what it has put in, and whether `cost` more fits.
local function stream_share(base, nr, cost)
  local spent = tonumber(redis.call('HGET', base .. ':p:' .. nr, 'sb')) or 0
  return spent + cost <= MEMBER_STREAM_BYTES
end

local function same_value(a, b)
  if a == b then return true end
  local ta, tb = string.sub(a, 1, 1), string.sub(b, 1, 1)
  return ta == tb and (ta == 'i' or ta == 'b') and tonumber(string.sub(a, 2)) ~= nil and
         tonumber(string.sub(a, 2)) == tonumber(string.sub(b, 2))
end

redis.register_function{function_name = 'ludo_version', flags = {'no-writes'},
  callback = function() return VERSION end}

-- KEYS[1] base; ARGV: create args
redis.register_function('ludo_create', function(keys, a)
  local base, ns, name = room_key(keys)
  if not base then return bad_key() end
  if redis.call('EXISTS', base .. ':m') == 1 then return redis.error_reply('EXISTS room exists') end
  return create(base, ns, name, a, now_ms())
end)

-- KEYS[1] base; ARGV: mode (join|random|create) wantedMax uid uname nonce [create args]
redis.register_function('ludo_join', function(keys, a)
  local base, ns, name = room_key(keys)
  if not base then return bad_key() end
  local mode = a[1]
  if mode ~= 'join' and mode ~= 'random' and mode ~= 'create' then return redis.error_reply('BADVALUE bad join mode') end
  if not joiner_ok(a[3], a[4], a[5]) then return redis.error_reply('BADVALUE bad user id, name or nonce') end
  local now = now_ms()
  local m = meta(base, ns)
  if not m then
    if mode == 'create' then
      local c = {}
      for i = 6, #a do c[#c + 1] = a[i] end
      return create(base, ns, name, c, now)
    end
    return redis.error_reply('NOTFOUND room does not exist')
  end
  sweep(base, m, now)
  if find_user(base, a[3]) then return redis.error_reply('SAMEUSER user already in room') end
  if m.open ~= '1' or m.vis ~= '1' then return redis.error_reply('CLOSED room closed') end
  if mode == 'random' and tonumber(a[2]) ~= m.max then return redis.error_reply('FULL other seat count') end
  -- A random join never lands in a room whose members have all gone.
  if mode == 'random' and #active_numbers(base) == 0 then return redis.error_reply('CLOSED nobody active') end
  local count = redis.call('HLEN', base .. ':pl')
  if count >= math.min(m.max, MAX_MEMBERS) then return redis.error_reply('FULL room full') end
  local nr = 1
  while redis.call('HEXISTS', base .. ':pl', nr) == 1 do nr = nr + 1 end
  return add_player(base, m, nr, a[3], a[4], a[5], now)
end)

-- KEYS[1] the lobby of one seat count; ARGV: the room key prefix of its namespace, then the create
-- args. Joins the oldest open room of that seat count, or else creates the named room, in one step:
-- players who look for a room at the same moment meet in one. Rooms that can take nobody leave the
-- lobby. It reads the rooms the lobby names, so it needs them on the lobby's server.
redis.register_function('ludo_match', function(keys, a)
  local lobby = keys[1]
  if type(lobby) ~= 'string' or #lobby > MAX_KEY then return bad_key() end
  local ns, seats = string.match(lobby, '^ludo:{([^{}:]+)}:lobby:(%d%d?)$')
  local prefix = ns and 'ludo:' .. ns .. ':{' .. ns .. '/'
  if not ns or a[1] ~= prefix then return bad_key() end
  local c = {}
  for i = 2, #a do c[#c + 1] = a[i] end
  local want = int_arg(c[2], 1, MAX_MEMBERS)
  if not want or tostring(want) ~= seats then return redis.error_reply('BADVALUE bad match arguments') end
  local base, _, name = room_key({prefix .. tostring(c[1]) .. '}'})
  if not base or c[1] ~= name then return bad_key() end
  if not joiner_ok(c[9], c[10], c[11]) then return redis.error_reply('BADVALUE bad user id, name or nonce') end
  local uid, uname, nonce = c[9], c[10], c[11]
  local now = now_ms()
  for _, listed in ipairs(redis.call('ZRANGE', lobby, 0, 19)) do
    local room = prefix .. listed .. '}'
    local m = meta(room, ns)
    if m then sweep(room, m, now) end
    if not m or (tonumber(m.exp) or 0) <= now then
      redis.call('ZREM', lobby, listed)
    elseif not find_user(room, uid) then
      if m.max == want and open_seat(room, m) == 1 then
        local nr = 1
        while redis.call('HEXISTS', room .. ':pl', nr) == 1 do nr = nr + 1 end
        return add_player(room, m, nr, uid, uname, nonce, now)
      end
      redis.call('ZREM', lobby, listed)
    end
  end
  if redis.call('EXISTS', base .. ':m') == 1 then return redis.error_reply('EXISTS room exists') end
  return create(base, ns, name, c, now)
end)

-- KEYS[1] base; ARGV: uid secret. Closed and full rooms take their members back.
redis.register_function('ludo_rejoin', function(keys, a)
  local base, ns = room_key(keys)
  if not base then return bad_key() end
  if not text_arg(a[1], MAX_USER) or not text_arg(a[2], MAX_USER) then
    return redis.error_reply('BADVALUE bad user id or secret')
  end
  local now = now_ms()
  local m = meta(base, ns)
  if not m then return redis.error_reply('NOTFOUND room does not exist') end
  sweep(base, m, now)
  local nr = find_user(base, a[1])
  if not nr then return redis.error_reply('NOTFOUND seat no longer held') end
  nr = tostring(nr)
  local p, err = auth(base, nr, a[2])
  if not p then return redis.error_reply(err) end
  local name = redis.call('HGET', base .. ':p:' .. nr, 'name')
  redis.call('HSET', base .. ':p:' .. nr, 'act', '1', 'seen', now, 'gone', 0, 'q', 0)
  xadd(base, m, 't', 'join', 'a', nr, 'n', name, 'r', 1)
  settle(base, m, now, true)
  return snapshot(base, m, tonumber(nr), a[2])
end)

-- KEYS[1] base; ARGV: nr secret keep(1|0)
redis.register_function('ludo_leave', function(keys, a)
  local base, ns = room_key(keys)
  if not base then return bad_key() end
  local m = meta(base, ns)
  if not m then return {0} end
  local p, err = auth(base, a[1], a[2])
  if not p then
    if string.sub(err, 1, 8) == 'NOTFOUND' then return {0} end
    return redis.error_reply(err)
  end
  local now = now_ms()
  if a[3] == '1' then
    redis.call('HSET', base .. ':p:' .. a[1], 'act', '0', 'gone', now, 'seen', 0)
    xadd(base, m, 't', 'leave', 'a', a[1], 'i', 1)
  else
    remove_player(base, a[1])
    xadd(base, m, 't', 'leave', 'a', a[1], 'i', 0)
  end
  sweep(base, m, now)
  return {open_seat(base, m)}
end)

-- KEYS[1] base; ARGV: nr secret seq target(r|p) k1 v1 k2 v2 ...
redis.register_function('ludo_props', function(keys, a)
  local base, ns = room_key(keys)
  if not base then return bad_key() end
  local m = meta(base, ns)
  if not m then return redis.error_reply('NOTFOUND room does not exist') end
  local p, err = auth(base, a[1], a[2])
  if not p then return redis.error_reply(err) end
  if a[4] ~= 'r' and a[4] ~= 'p' then return redis.error_reply('BADVALUE bad property target') end
  if (#a - 4) % 2 ~= 0 or #a < 6 then return redis.error_reply('BADVALUE odd property list') end
  if (#a - 4) / 2 > MAX_FIELDS_PER_CALL then return redis.error_reply('TOOLARGE too many properties in one write') end
  local fields, bytes = {}, 0
  for i = 5, #a, 2 do
    if #a[i] == 0 or #a[i] > 256 then return redis.error_reply('BADVALUE bad property key') end
    local ok, why = valid(a[i + 1])
    if not ok then return redis.error_reply(why) end
    bytes = bytes + #a[i] + #a[i + 1]
    fields[#fields + 1] = a[i]
    fields[#fields + 1] = a[i + 1]
  end
  if bytes > MAX_CALL_BYTES then return redis.error_reply('TOOLARGE property write over 300 KiB') end
  local key, owner, used, why
  if a[4] == 'r' then
    key, owner = base .. ':rp', base .. ':m'
    -- Another seat's standing ("P<s>_playerLife", ...) stays as it is while its member is present.
    local now = now_ms()
    for i = 1, #fields, 2 do
      local s, field = string.match(fields[i], '^P(%d%d?)_(.+)$')
      if s and SEAT_FIELDS[field] and s ~= a[1] and present(base, s, now) and
         not same_value(redis.call('HGET', key, fields[i]) or SEAT_FIELDS[field], fields[i + 1]) then
        return not_yours(s)
      end
    end
    used, why = fits(key, fields, owner, 'rpb', MAX_ROOM_FIELDS, MAX_ROOM_BYTES)
  else
    key, owner = base .. ':pp:' .. a[1], base .. ':p:' .. a[1]
    used, why = fits(key, fields, owner, 'ppb', MAX_MEMBER_FIELDS, MAX_MEMBER_BYTES)
  end
  if not used then return redis.error_reply(why) end
  local entry = {'t', a[4] == 'r' and 'rp' or 'pp', 'a', a[1]}
  for i = 1, #fields, 2 do
    entry[#entry + 1] = '.' .. fields[i]
    entry[#entry + 1] = fields[i + 1]
  end
  local cost = entry_bytes(entry)
  if not stream_share(base, a[1], cost) then return redis.error_reply('TOOLARGE member over its stream budget') end
  if not fresh(base, a[1], p, a[3]) then return 'OK' end
  redis.call('HSET', key, unpack(fields))
  redis.call('HSET', owner, a[4] == 'r' and 'rpb' or 'ppb', used)
  redis.call('HINCRBY', base .. ':p:' .. a[1], 'sb', cost)
  keep_with_room(key, m)
  xadd(base, m, unpack(entry))
  return 'OK'
end)

-- KEYS[1] base; ARGV: nr secret seq field(max|open|vis) value. Only the master client changes the
-- room.
redis.register_function('ludo_attr', function(keys, a)
  local base, ns = room_key(keys)
  if not base then return bad_key() end
  local m = meta(base, ns)
  if not m then return redis.error_reply('NOTFOUND room does not exist') end
  local p, err = auth(base, a[1], a[2])
  if not p then return redis.error_reply(err) end
  if tonumber(a[1]) ~= m.master then return redis.error_reply('NOTMASTER only the master client changes the room') end
  local field, value = a[4], a[5]
  local old_max = m.max
  if field == 'max' then
    value = int_arg(value, 0, 255)
    if not value then return redis.error_reply('BADVALUE bad max players') end
    m.max = value
  elseif field == 'open' or field == 'vis' then
    value = value == '1' and '1' or '0'
    m[field] = value
  else
    return redis.error_reply('BADVALUE unknown attribute')
  end
  if fresh(base, a[1], p, a[3]) then
    -- The master closes or resizes the room when the match starts: the first turn's clock.
    redis.call('HSET', base .. ':m', field, value, 'tt', now_ms())
    xadd(base, m, 't', 'room', 'f', field, 'v', value)
    if old_max ~= m.max then redis.call('ZREM', lobby_key(ns, old_max), m.name) end
    relist(base, m, #active_numbers(base), now_ms())
  end
  return {open_seat(base, m), m.max}
end)

-- KEYS[1] base; ARGV: nr secret seq code data [once]. The sender is the member the secret belongs
-- to. With a once key only the first event raised under that key in the room is kept, and it goes
-- to every member, its sender too, so the sender learns it won and where it stands in the order;
-- a later one under the same key answers TAKEN and goes to nobody. An event that acts for a seat
-- (key 0 of its data) keeps its once key for that seat alone, and is taken from another member
-- than the seat's own only while that member is away, or, for a once-keyed act, once the seat's
-- turn is overdue by the room's clock.
redis.register_function('ludo_raise', function(keys, a)
  local base, ns = room_key(keys)
  if not base then return bad_key() end
  local once = a[6] or ''
  local m = meta(base, ns)
  if not m then return redis.error_reply('NOTFOUND room does not exist') end
  if #once > 64 then return redis.error_reply('BADVALUE once key over 64 bytes') end
  local p, err = auth(base, a[1], a[2])
  if not p then return redis.error_reply(err) end
  if p[2] ~= '1' then return redis.error_reply('INACTIVE member is inactive') end
  local code = int_arg(a[4], 0, 255)
  if not code then return redis.error_reply('BADVALUE bad event code') end
  if type(a[5]) ~= 'string' then return redis.error_reply('BADVALUE no event data') end
  if #a[5] > MAX_EVENT then return redis.error_reply('TOOLARGE event over 4 KiB') end
  local seat = event_seat(a[5])
  local now = now_ms()
  if seat ~= 0 and tostring(seat) ~= a[1] and present(base, seat, now) and
     (once == '' or not m.tt or now - m.tt <= TURN_MS) then
    return not_yours(seat)
  end
  local slot = seat ~= 0 and once ~= '' and once .. '@' .. seat or once
  if once ~= '' and redis.call('HEXISTS', base .. ':once', slot) == 0 and
     redis.call('HLEN', base .. ':once') >= MAX_ONCE_KEYS then
    return redis.error_reply('TOOLARGE too many once keys')
  end
  local entry = {'t', 'ev', 'a', a[1], 'c', code, 'd', a[5]}
  if once ~= '' then entry[#entry + 1], entry[#entry + 2] = 'o', 1 end
  local cost = entry_bytes(entry)
  if not stream_share(base, a[1], cost) then return redis.error_reply('TOOLARGE member over its stream budget') end
  if not fresh(base, a[1], p, a[3]) then return 'OK' end
  if once ~= '' then
    if redis.call('HSETNX', base .. ':once', slot, a[1]) == 0 then return 'TAKEN' end
    keep_with_room(base .. ':once', m)
    -- A kept act starts the clock of the turn that follows it.
    if seat ~= 0 then redis.call('HSET', base .. ':m', 'tt', now) end
  end
  redis.call('HINCRBY', base .. ':p:' .. a[1], 'sb', cost)
  xadd(base, m, unpack(entry))
  return 'OK'
end)

-- KEYS[1] base; ARGV: nr secret [lastId]. A beat keeps the member active; with lastId it is also
-- the resume check of a reader that lost its connection: nothing after lastId may be trimmed.
redis.register_function('ludo_beat', function(keys, a)
  local base, ns = room_key(keys)
  if not base then return bad_key() end
  local m = meta(base, ns)
  if not m then return redis.error_reply('NOTFOUND room does not exist') end
  local p, err = auth(base, a[1], a[2])
  if not p then return redis.error_reply(err) end
  local lm, ls
  if a[3] and a[3] ~= '' then
    lm, ls = string.match(a[3], '^(%d+)-(%d+)$')
    if not lm or #a[3] > 41 then return redis.error_reply('BADVALUE bad stream id') end
  end
  local now = now_ms()
  -- Every member beats; the room needs sweeping only about once a second.
  -- A member silent too long is swept now, whoever swept last.
  local seen = tonumber(redis.call('HGET', base .. ':p:' .. a[1], 'seen')) or 0
  if now - m.swept >= 1000 or now - seen > m.unseen then
    redis.call('HSET', base .. ':m', 'swept', now)
    sweep(base, m, now)
  end
  if redis.call('HGET', base .. ':p:' .. a[1], 'act') ~= '1' then
    return redis.error_reply('INACTIVE member is inactive')
  end
  redis.call('HSET', base .. ':p:' .. a[1], 'seen', now)
  if lm then
    local first = redis.call('XRANGE', base .. ':s', '-', '+', 'COUNT', 1)
    if #first == 1 then
      local fm, fs = string.match(first[1][1], '^(%d+)-(%d+)$')
      fm, fs, lm, ls = tonumber(fm), tonumber(fs), tonumber(lm), tonumber(ls)
      if fm > lm or (fm == lm and fs > ls) then return redis.error_reply('GAP events were trimmed') end
    end
  end
  return 'OK'
end)

-- KEYS[1] base: name max count open visible, or nil.
redis.register_function{function_name = 'ludo_info', flags = {'no-writes'}, callback = function(keys)
  local base, ns = room_key(keys)
  if not base then return bad_key() end
  local m = meta(base, ns)
  if not m then return nil end
  return {m.name, m.max, redis.call('HLEN', base .. ':pl'), m.open == '1' and 1 or 0, m.vis == '1' and 1 or 0}
end}

-- KEYS[1] lobby "ludo:{<ns>}:lobby:<max>"; ARGV: count (1..50). The oldest listed rooms that still
-- have an active member and a free seat; entries of rooms that went or filled up are dropped.
redis.register_function('ludo_lobby', function(keys, a)
  local key = keys[1]
  if type(key) ~= 'string' or #key > MAX_KEY then return bad_key() end
  local ns, max = string.match(key, '^ludo:{([^{}:]+)}:lobby:(%d%d?)$')
  local count = int_arg(a[1], 1, 50)
  if not ns or not count then return redis.error_reply('BADVALUE bad lobby or count') end
  local now = now_ms()
  local out = {}
  for _, name in ipairs(redis.call('ZRANGE', key, 0, 3 * count - 1)) do
    local base = 'ludo:' .. ns .. ':{' .. ns .. '/' .. name .. '}'
    local m = meta(base, ns)
    if m and tostring(m.max) == max and open_seat(base, m) == 1 and (tonumber(m.exp) or 0) > now then
      if #out < count then out[#out + 1] = name end
    else
      redis.call('ZREM', key, name)
    end
  end
  return out
end)

-- KEYS[1] one shard of the lobby of a cluster, "ludo:{<ns>/lobby/<max>/<shard>}"; ARGV: add NAME,
-- del NAME, or list COUNT (1..50, the oldest first). The rooms live on other nodes, so the shard
-- cannot look at them: the gateway lists a room while it has a free seat and drops an entry when a
-- join finds the room gone, full or closed.
redis.register_function('ludo_shard', function(keys, a)
  local key = keys[1]
  if type(key) ~= 'string' or #key > MAX_KEY or not string.match(key, '^ludo:{[^{}:]+/lobby/%d%d?/%d%d?%d?}$') then
    return bad_key()
  end
  if a[1] == 'list' then
    local count = int_arg(a[2], 1, 50)
    if not count then return redis.error_reply('BADVALUE bad count') end
    return redis.call('ZRANGE', key, 0, count - 1)
  end
  local name = text_arg(a[2], MAX_NAME)
  if not name or string.find(name, '[{}]') then return redis.error_reply('BADVALUE bad room name') end
  if a[1] == 'add' then
    if not redis.call('ZSCORE', key, name) and redis.call('ZCARD', key) < MAX_LOBBY then
      redis.call('ZADD', key, now_ms(), name)
    end
  elseif a[1] == 'del' then
    redis.call('ZREM', key, name)
  else
    return redis.error_reply('BADVALUE bad lobby operation')
  end
  return redis.call('ZCARD', key)
end)
)LUA";

}  // namespace

// Gives the script with its version number filled in. A change to the Lua needs a higher
// kServerFunctionsVersion: installServerFunctions() leaves a server alone when it answers the same
// number, so with an unchanged constant the old functions would go on running there. The reference
// stays valid for the whole run.
const std::string& serverFunctionsSource() {
    // A function-local static is built on the first call, and only once even when several threads
    // arrive together. Later calls cost no copy of this long text.
    static const std::string source = [] {
        // Every key of a room is its base key plus a suffix: ":m" the room's own fields, ":pl"
        // member number to user id, ":p:<nr>" and ":pp:<nr>" a member's state and properties,
        // ":rp" room properties, ":s" the stream, ":z" its entry sizes, ":once" the once keys. The
        // part in braces is the cluster hash tag, so they all land in one slot and one function
        // may touch them together. A new kind of key must also be added to expire_all(), and a
        // member's to remove_player(), or it would not follow the room's lifetime.
        std::string text = kSource;
        // The mark stands in the script's first statement, without quotes, so the digits put there
        // become a Lua number. ludo_version returns it, and Redis turns a Lua number into an
        // integer reply, which is what installServerFunctions() compares.
        const std::string mark = "@VERSION@";
        // Only the first mark is replaced, so the script must hold it exactly once; a constant of
        // 12 gives "local VERSION = 12". If the mark were gone, find() would return npos and
        // replace() would throw std::out_of_range; the static would then stay unbuilt and the next
        // call would try again.
        text.replace(text.find(mark), mark.size(), std::to_string(kServerFunctionsVersion));
        // The functions that take a sequence number rely on an order to be kept when they are
        // edited: key, room, member secret, arguments and budgets first, then fresh(), then the
        // writes. fresh() stores the sequence, so a check placed after it could refuse a write
        // whose number is already used up, and the client's repeat would be answered OK without
        // being applied. With 7 stored, a write numbered 7 is acknowledged and skipped, and 8 is
        // applied. ludo_rejoin sets the number back to 0, so a returning member may start counting
        // from 1 again.
        return text;
    }();
    // Time in the script moves only when somebody calls. With an `unseen` of 15000, a member last
    // seen at 0 turns inactive at the first sweep after 15000, and its `pttl` counts from that
    // sweep, not from its last beat. Once removed, its number is free, and a join takes the lowest
    // free one: with members 1 and 3 the next is 2. With an `ettl` of 120000 an active room's keys
    // live 135000 ms, and settle() renews them only when less than half of that, 67500 ms, is
    // left.
    return source;
}

// Two exchanges at most: the version question and, when needed, the load. Current and Newer mean
// nothing was written, Loaded means the load was accepted or another loader had already put a
// library there, and Failed comes with `error` set. The connection must be open. After an I/O
// failure it is closed; after a refusal by the server it is still open, since an error reply is a
// successful exchange.
FunctionsInstall installServerFunctions(RedisConnection& connection, std::string& error) {
    // One Reply serves both exchanges, so what the version answer tells must be read before
    // FUNCTION LOAD overwrites it; `present` keeps the part needed later.
    Reply reply;
    // The "0" is FCALL's count of keys; ludo_version takes none and is flagged as not writing.
    // False here is an I/O failure with `error` already filled by the connection, so nothing can
    // be said about the library and nothing is loaded.
    if (!connection.command({"FCALL", "ludo_version", "0"}, reply, error)) return FunctionsInstall::Failed;
    // A server without the library answers FCALL with an error reply, which counts as absent. An
    // error for some other reason counts the same way, and that errs on the careful side: the load
    // then goes without REPLACE and cannot overwrite a library that is there after all.
    const bool present = !reply.isError();
    // A newer library is left in place, so a program with a lower number does not push a shared
    // server back. With our number at 12, a server answering 12 gives Current and 13 gives Newer,
    // both without a write, while 11 goes on to the load.
    if (present && reply.number() >= kServerFunctionsVersion)
        return reply.number() == kServerFunctionsVersion ? FunctionsInstall::Current : FunctionsInstall::Newer;
    // Without REPLACE a library that another loader put there meanwhile stays.
    std::vector<std::string> load = {"FUNCTION", "LOAD"};
    // REPLACE swaps the library called "ludo" as a whole, so a function missing from the new text
    // is gone afterwards. The rooms are ordinary keys and stay, which means new Lua has to read
    // rooms that older Lua made: a field it adds to ":m" may be absent. meta() and its users allow
    // for that, taking a missing `swept` as 0 and a missing `lst` as listed, and xadd() trims by
    // entry count when a room has no size list.
    if (present) load.push_back("REPLACE");
    // Among the rules this text brings is the one on seats. Event data "7:1:02:i3" holds a first
    // table of 7 bytes with key "0" and value "i3", so event_seat() gives 3. While member 3 has
    // beaten in the last 10000 ms, another member's event for that seat answers NOTYOURS; if it
    // carries a once key, it is let through when the turn clock `tt` is more than 40000 ms old. A
    // once key "roll" is then stored as "roll@3", so the same key for seat 2 does not collide with
    // it.
    load.push_back(serverFunctionsSource());
    // FUNCTION LOAD compiles the text and runs it once on the server, which only registers the
    // functions; no room is touched. Lua that does not compile comes back as an error reply,
    // handled below, so a broken edit to the script shows here and not when the program is built.
    // False is again an I/O failure, and then it is not known whether the server took the library.
    if (!connection.command(load, reply, error)) return FunctionsInstall::Failed;
    // Without REPLACE, Redis refuses a library name that is taken. That happens when two programs
    // find the library missing together: the first load wins, and the second gets this error and
    // counts it as success. The match is on the words of Redis's own message, so any other
    // refusal, such as a script error or a missing permission, falls into the branch.
    if (reply.isError() && reply.str.find("already exists") == std::string::npos) {
        // The connection sets `error` only for I/O failures; a refusal arrives inside the reply,
        // so its text has to be carried over here or the caller would get Failed without a reason.
        error = "the server refused the room functions: " + reply.str;
        // Unlike the two I/O failures above, the connection is still usable here. Trying again
        // with the same script would meet the same refusal if the script itself was the cause.
        return FunctionsInstall::Failed;
    }
    // Reached after our own load and also after "already exists". The version is not asked for a
    // second time, so in the second case the result says that a library of that name is there, not
    // which number it carries.
    return FunctionsInstall::Loaded;
}

}  // namespace platform::multiplayer
