# The layers of the tree and which way their includes run. Each entry names
# a folder and the folders below it whose headers its files may include
# (besides its own); every include of a project header is written from the
# root ("core/tras_param.h"). cmake/check_layers.cmake holds every file of
# these folders to this table on every build, so that an include against
# the arrows fails the build; each folder's target links the same folders.
#
# platform/afx is the platform itself; the reader (platform/xbase) is for the
# DAO classes alone: everything above them reads tables through them.
set(TRAS_LAYERS
  "platform/afx:"
  "platform/xbase: platform/afx"
  "platform/dao: platform/xbase platform/afx"
  "platform/window: platform/afx"
  "imports/veltools: platform/afx"
  "imports/ordo: platform/afx"
  "imports/kvdao: imports/veltools platform/dao platform/afx"
  "imports/veldao: imports/veltools platform/dao platform/afx"
  "res: platform/afx"
  "core: res imports/veldao imports/kvdao imports/veltools platform/dao platform/afx"
  "periods: core imports/ordo imports/veltools platform/dao platform/afx"
  "bookkeeping: periods core res imports/veltools platform/dao platform/afx"
  "sales: core res platform/dao platform/afx"
  "module: res platform/afx"
  "host/base: sales bookkeeping core res platform/dao platform/afx"
  "host/format: host/base platform/dao platform/afx"
  "host/dump: host/format host/base platform/dao platform/afx"
  "host/inventory: host/format host/base sales bookkeeping core res platform/dao platform/afx"
  "host/export: host/dump host/format host/base sales bookkeeping core res platform/dao platform/afx"
  "host/diff: host/export host/dump host/format host/base sales bookkeeping core res platform/dao platform/afx"
  "host/report: host/diff host/inventory host/export host/dump host/format host/base sales bookkeeping core res platform/dao platform/afx"
  "cli: host/report host/diff host/export host/inventory host/dump host/format host/base sales bookkeeping core res platform/window platform/dao platform/afx"
  "python: host/export host/inventory host/dump host/format host/base sales bookkeeping core res platform/dao platform/afx"
)
# Folders outside the layers, which may include any of them: the tests and
# what they share, benchmarks, fuzz targets, tools and the example host.
set(TRAS_LAYERS_OUTSIDE tests bench fuzz tools examples samples cmake build)
