# The journal of unfinished work (RealTime.xml): its items, load, changes and durable saves.
# No windows.
target_sources(ortivo_service PRIVATE
  RealTimeItems.cpp RealTimeItems.h
  TRealTimeData.cpp TRealTimeData.h
  TRecoverDate.cpp TRecoverDate.h
  TUpdateRealTime.cpp TUpdateRealTime.h
)
