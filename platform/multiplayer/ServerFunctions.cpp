#include "platform/multiplayer/ServerFunctions.h"

namespace platform::multiplayer {

namespace {

// Errors start with one word the client maps to a code: NOTFOUND, EXISTS, FULL, CLOSED, SAMEUSER,
// BADSECRET, INACTIVE, GAP, BADVALUE, TOOLARGE. Times are the server's clock in milliseconds.
// Members who stop beating for `unseen` ms become inactive; inactive members go after the room's
// player time-to-live; every key of the room expires `ettl` ms after its last active member.
// Nothing runs between calls: each call on a room sweeps it first.
const char* const kSource = R"LUA(#!lua name=ludo
local VERSION = 6
local MAX_PROP = 262144
local MAX_EVENT = 4096

local function now_ms()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end

local function meta(base)
  local m = redis.call('HMGET', base .. ':m', 'name', 'max', 'open', 'vis', 'pttl', 'ettl', 'unseen', 'master', 'smax', 'exp', 'swept')
  if not m[1] then return nil end
  return {name = m[1], max = tonumber(m[2]), open = m[3], vis = m[4], pttl = tonumber(m[5]),
          ettl = tonumber(m[6]), unseen = tonumber(m[7]), master = tonumber(m[8]), smax = m[9], exp = m[10],
          swept = tonumber(m[11]) or 0}
end

local function numbers(base)
  local out = {}
  for _, nr in ipairs(redis.call('HKEYS', base .. ':pl')) do out[#out + 1] = tonumber(nr) end
  table.sort(out)
  return out
end

local function xadd(base, m, ...)
  return redis.call('XADD', base .. ':s', 'MAXLEN', '~', m.smax, '*', ...)
end

local function active_numbers(base)
  local out = {}
  for _, nr in ipairs(numbers(base)) do
    if redis.call('HGET', base .. ':p:' .. nr, 'act') == '1' then out[#out + 1] = nr end
  end
  return out
end

local function expire_all(base, ms)
  local keys = {base .. ':m', base .. ':pl', base .. ':rp', base .. ':s', base .. ':once'}
  for _, nr in ipairs(numbers(base)) do
    keys[#keys + 1] = base .. ':p:' .. nr
    keys[#keys + 1] = base .. ':pp:' .. nr
  end
  for _, k in ipairs(keys) do redis.call('PEXPIRE', k, ms) end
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

-- A key written for the first time gets the room's lifetime at once.
local function keep_with_room(key, m)
  if redis.call('PTTL', key) == -1 then redis.call('PEXPIRE', key, m.unseen + m.ettl) end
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

local function open_seat(base, m)
  if m.open == '1' and m.vis == '1' and redis.call('HLEN', base .. ':pl') < m.max then return 1 end
  return 0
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
  local n = tonumber(v)
  if not n or n ~= math.floor(n) or n < lo or n > hi then return nil end
  return n
end

-- args: name max pttl ettl unseen vis open smax uid uname nonce
local function create(base, a, now)
  local max = int_arg(a[2], 1, 255)
  local pttl = int_arg(a[3], 0, 2 ^ 40)
  local ettl = int_arg(a[4], 1, 2 ^ 40)
  local unseen = int_arg(a[5], 100, 2 ^ 40)
  local smax = int_arg(a[8], 10, 1000000)
  if not (max and pttl and ettl and unseen and smax) or #a[1] == 0 or #a[1] > 128 then
    return redis.error_reply('BADVALUE bad room options')
  end
  redis.call('HSET', base .. ':m', 'name', a[1], 'max', max, 'open', a[7] == '1' and '1' or '0',
             'vis', a[6] == '1' and '1' or '0', 'pttl', pttl, 'ettl', ettl, 'unseen', unseen, 'master', 0,
             'smax', smax)
  return add_player(base, meta(base), 1, a[9], a[10], a[11], now)
end

local function find_user(base, uid)
  for _, nr in ipairs(numbers(base)) do
    if redis.call('HGET', base .. ':pl', nr) == uid then return nr end
  end
  return nil
end

local function auth(base, nr, secret)
  local p = redis.call('HMGET', base .. ':p:' .. nr, 'sec', 'act', 'q')
  if not p[1] then return nil, 'NOTFOUND no such member' end
  if p[1] ~= secret then return nil, 'BADSECRET wrong member secret' end
  return p
end

-- Exactly once: a member's writes carry a rising sequence; a repeat after a dropped answer is
-- acknowledged without being applied again.
local function fresh(base, nr, p, seq)
  local q = tonumber(seq) or 0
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

redis.register_function{function_name = 'ludo_version', flags = {'no-writes'},
  callback = function() return VERSION end}

-- KEYS[1] base; ARGV: create args
redis.register_function('ludo_create', function(keys, a)
  local base = keys[1]
  if redis.call('EXISTS', base .. ':m') == 1 then return redis.error_reply('EXISTS room exists') end
  return create(base, a, now_ms())
end)

-- KEYS[1] base; ARGV: mode (join|random|create) wantedMax uid uname nonce [create args]
redis.register_function('ludo_join', function(keys, a)
  local base, mode = keys[1], a[1]
  local now = now_ms()
  local m = meta(base)
  if not m then
    if mode == 'create' then
      local c = {}
      for i = 6, #a do c[#c + 1] = a[i] end
      return create(base, c, now)
    end
    return redis.error_reply('NOTFOUND room does not exist')
  end
  sweep(base, m, now)
  if find_user(base, a[3]) then return redis.error_reply('SAMEUSER user already in room') end
  if m.open ~= '1' or m.vis ~= '1' then return redis.error_reply('CLOSED room closed') end
  if mode == 'random' and tonumber(a[2]) ~= m.max then return redis.error_reply('FULL other seat count') end
  local count = redis.call('HLEN', base .. ':pl')
  if count >= m.max then return redis.error_reply('FULL room full') end
  local nr = 1
  while redis.call('HEXISTS', base .. ':pl', nr) == 1 do nr = nr + 1 end
  return add_player(base, m, nr, a[3], a[4], a[5], now)
end)

-- KEYS[1] the lobby index of one seat count; ARGV: room key prefix, then the create args. Joins
-- the oldest open room of that seat count, or else creates the named room, in one step: players who
-- look for a room at the same moment meet in one. Rooms that can take nobody leave the index.
redis.register_function('ludo_match', function(keys, a)
  local lobby, prefix = keys[1], a[1]
  local c = {}
  for i = 2, #a do c[#c + 1] = a[i] end
  local want = int_arg(c[2], 1, 255)
  if not want or #prefix == 0 or #c < 11 then return redis.error_reply('BADVALUE bad match arguments') end
  local uid, uname, nonce = c[9], c[10], c[11]
  local now = now_ms()
  for _, name in ipairs(redis.call('ZRANGE', lobby, 0, 19)) do
    local base = prefix .. name .. '}'
    local m = meta(base)
    if m then sweep(base, m, now) end
    if not m then
      redis.call('ZREM', lobby, name)
    elseif not find_user(base, uid) then
      if m.max == want and open_seat(base, m) == 1 then
        local nr = 1
        while redis.call('HEXISTS', base .. ':pl', nr) == 1 do nr = nr + 1 end
        local snap = add_player(base, m, nr, uid, uname, nonce, now)
        if open_seat(base, m) == 0 then redis.call('ZREM', lobby, name) end
        return snap
      end
      redis.call('ZREM', lobby, name)
    end
  end
  local base = prefix .. c[1] .. '}'
  if redis.call('EXISTS', base .. ':m') == 1 then return redis.error_reply('EXISTS room exists') end
  local snap = create(base, c, now)
  if type(snap) == 'table' and snap[11] == 1 then redis.call('ZADD', lobby, 'NX', now, c[1]) end
  return snap
end)

-- KEYS[1] base; ARGV: uid secret. Closed and full rooms take their members back.
redis.register_function('ludo_rejoin', function(keys, a)
  local base = keys[1]
  local now = now_ms()
  local m = meta(base)
  if not m then return redis.error_reply('NOTFOUND room does not exist') end
  sweep(base, m, now)
  local nr = find_user(base, a[1])
  if not nr then return redis.error_reply('NOTFOUND seat no longer held') end
  local p, err = auth(base, nr, a[2])
  if not p then return redis.error_reply(err) end
  local name = redis.call('HGET', base .. ':p:' .. nr, 'name')
  redis.call('HSET', base .. ':p:' .. nr, 'act', '1', 'seen', now, 'gone', 0, 'q', 0)
  xadd(base, m, 't', 'join', 'a', nr, 'n', name, 'r', 1)
  settle(base, m, now, true)
  return snapshot(base, m, nr, a[2])
end)

-- KEYS[1] base; ARGV: nr secret keep(1|0)
redis.register_function('ludo_leave', function(keys, a)
  local base = keys[1]
  local m = meta(base)
  if not m then return {0} end
  local p, err = auth(base, a[1], a[2])
  if not p then
    if string.sub(err, 1, 8) == 'NOTFOUND' then return {0} end
    return redis.error_reply(err)
  end
  local now = now_ms()
  if a[3] == '1' then
    redis.call('HSET', base .. ':p:' .. a[1], 'act', '0', 'gone', now)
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
  local base = keys[1]
  local m = meta(base)
  if not m then return redis.error_reply('NOTFOUND room does not exist') end
  local p, err = auth(base, a[1], a[2])
  if not p then return redis.error_reply(err) end
  if (#a - 4) % 2 ~= 0 or #a < 6 then return redis.error_reply('BADVALUE odd property list') end
  local fields = {}
  for i = 5, #a, 2 do
    if #a[i] == 0 or #a[i] > 256 then return redis.error_reply('BADVALUE bad property key') end
    local ok, why = valid(a[i + 1])
    if not ok then return redis.error_reply(why) end
    fields[#fields + 1] = a[i]
    fields[#fields + 1] = a[i + 1]
  end
  if not fresh(base, a[1], p, a[3]) then return 'OK' end
  local key = a[4] == 'r' and base .. ':rp' or base .. ':pp:' .. a[1]
  redis.call('HSET', key, unpack(fields))
  keep_with_room(key, m)
  local entry = {'t', a[4] == 'r' and 'rp' or 'pp', 'a', a[1]}
  for i = 1, #fields, 2 do
    entry[#entry + 1] = '.' .. fields[i]
    entry[#entry + 1] = fields[i + 1]
  end
  xadd(base, m, unpack(entry))
  return 'OK'
end)

-- KEYS[1] base; ARGV: nr secret seq field(max|open|vis) value
redis.register_function('ludo_attr', function(keys, a)
  local base = keys[1]
  local m = meta(base)
  if not m then return redis.error_reply('NOTFOUND room does not exist') end
  local p, err = auth(base, a[1], a[2])
  if not p then return redis.error_reply(err) end
  local field, value = a[4], a[5]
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
    redis.call('HSET', base .. ':m', field, value)
    xadd(base, m, 't', 'room', 'f', field, 'v', value)
  end
  return {open_seat(base, m), m.max}
end)

-- KEYS[1] base; ARGV: nr secret seq code data [once]. The sender is the member the secret belongs
-- to. With a once key only the first event raised under that key in the room is kept, and it goes
-- to every member, its sender too, so the sender learns it won and where it stands in the order;
-- a later one under the same key answers TAKEN and goes to nobody.
redis.register_function('ludo_raise', function(keys, a)
  local base = keys[1]
  local once = a[6] or ''
  -- The hottest call: only the stream's bound is read of the room unless a once key is kept.
  local m
  if once == '' then
    local smax = redis.call('HGET', base .. ':m', 'smax')
    if not smax then return redis.error_reply('NOTFOUND room does not exist') end
    m = {smax = smax}
  else
    m = meta(base)
    if not m then return redis.error_reply('NOTFOUND room does not exist') end
    if #once > 64 then return redis.error_reply('BADVALUE once key over 64 bytes') end
  end
  local p, err = auth(base, a[1], a[2])
  if not p then return redis.error_reply(err) end
  if p[2] ~= '1' then return redis.error_reply('INACTIVE member is inactive') end
  local code = int_arg(a[4], 0, 255)
  if not code then return redis.error_reply('BADVALUE bad event code') end
  if #a[5] > MAX_EVENT then return redis.error_reply('TOOLARGE event over 4 KiB') end
  if not fresh(base, a[1], p, a[3]) then return 'OK' end
  if once == '' then
    xadd(base, m, 't', 'ev', 'a', a[1], 'c', code, 'd', a[5])
    return 'OK'
  end
  if redis.call('HSETNX', base .. ':once', once, a[1]) == 0 then return 'TAKEN' end
  keep_with_room(base .. ':once', m)
  xadd(base, m, 't', 'ev', 'a', a[1], 'c', code, 'd', a[5], 'o', 1)
  return 'OK'
end)

-- KEYS[1] base; ARGV: nr secret [lastId]. A beat keeps the member active; with lastId it is also
-- the resume check of a reader that lost its connection: nothing after lastId may be trimmed.
redis.register_function('ludo_beat', function(keys, a)
  local base = keys[1]
  local m = meta(base)
  if not m then return redis.error_reply('NOTFOUND room does not exist') end
  local p, err = auth(base, a[1], a[2])
  if not p then return redis.error_reply(err) end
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
  if a[3] and a[3] ~= '' then
    local first = redis.call('XRANGE', base .. ':s', '-', '+', 'COUNT', 1)
    if #first == 1 then
      local fm, fs = string.match(first[1][1], '^(%d+)-(%d+)$')
      local lm, ls = string.match(a[3], '^(%d+)-(%d+)$')
      if not lm then return redis.error_reply('BADVALUE bad stream id') end
      fm, fs, lm, ls = tonumber(fm), tonumber(fs), tonumber(lm), tonumber(ls)
      if fm > lm or (fm == lm and fs > ls) then return redis.error_reply('GAP events were trimmed') end
    end
  end
  return 'OK'
end)

-- KEYS[1] base: name max count open visible, or nil.
redis.register_function{function_name = 'ludo_info', flags = {'no-writes'}, callback = function(keys)
  local m = meta(keys[1])
  if not m then return nil end
  return {m.name, m.max, redis.call('HLEN', keys[1] .. ':pl'), m.open == '1' and 1 or 0, m.vis == '1' and 1 or 0}
end}
)LUA";

}  // namespace

const std::string& serverFunctionsSource() {
    static const std::string source = kSource;
    return source;
}

}  // namespace platform::multiplayer
